// The recommendation reply: every position record has its two fields at least, the selected line
// holds one pick per record, and the two combined lines only ever hold groups of the reply.
#include "fuzz/fuzz_support.h"
#include "net/request.h"
#include "protocol/recommendation_reply.h"

using namespace velmora;

namespace {

std::size_t positionRecordCount(std::string_view replyText) {
    std::size_t count = 0;
    for (const Text& record : splitText(replyText, '|')) {
        count += splitText(record, '*').size() >= 2 ? 1 : 0;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text replyText = decodeReply(fuzz::bytesOf(data, size));
    const RecommendationReply reply = parseRecommendationReply(replyText);

    FUZZ_CHECK(reply.positions.size() == positionRecordCount(replyText));
    // One byte per record, each after a space unless the line is still empty.
    std::size_t lineLength = 0;
    for (const TextList& fields : reply.positions) {
        FUZZ_CHECK(fields.size() >= 2);
        for (const Text& field : fields) {
            FUZZ_CHECK(!fuzz::holdsCharacter(field, '|') && !fuzz::holdsCharacter(field, '*'));
        }
        lineLength += (lineLength > 0 ? 1 : 0) + (fields.front().empty() ? 0 : 1);
    }
    FUZZ_CHECK(reply.selectedLine.size() == lineLength);
    FUZZ_CHECK(reply.succeeded() == (lineLength > 0));
    for (const Text* line : {&reply.combined.first, &reply.combined.second}) {
        FUZZ_CHECK(!fuzz::holdsCharacter(*line, '|') && !fuzz::holdsCharacter(*line, '&'));
    }
    return 0;
}
