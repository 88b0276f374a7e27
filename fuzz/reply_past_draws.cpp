// The past-draws reply: one draw per record of two fields or more, no field holding a separator,
// and every draw's line opens with its period.
#include "fuzz/fuzz_support.h"
#include "net/request.h"
#include "protocol/past_draw_reply.h"

using namespace velmora;

namespace {

bool holdsSeparator(const Text& text) {
    return fuzz::holdsCharacter(text, '|') || fuzz::holdsCharacter(text, '*');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text replyText = decodeReply(fuzz::bytesOf(data, size));
    const std::vector<PastDraw> draws = parsePastDrawReply(replyText);

    std::size_t records = 0;
    for (const Text& record : splitText(replyText, '|')) {
        records += splitText(record, '*').size() >= 2 ? 1 : 0;
    }
    FUZZ_CHECK(draws.size() == records);
    static const Text periodOpen = utf8ToGbk("第");
    for (const PastDraw& draw : draws) {
        FUZZ_CHECK(!holdsSeparator(draw.period) && !holdsSeparator(draw.digits));
        FUZZ_CHECK(!draw.note || !holdsSeparator(*draw.note));
        const Text line = pastDrawLine(draw);
        FUZZ_CHECK(line.starts_with(periodOpen + draw.period));
        FUZZ_CHECK(!draw.note || line.ends_with("  " + *draw.note));
    }
    FUZZ_CHECK(!libraryCountText(draws.size()).empty());
    return 0;
}
