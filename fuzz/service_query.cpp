// The service's query reading and request-form decoding: the first occurrence of a name wins, a
// decoded value is UTF-8 text without control characters, and whatever the client sends in request
// form arrives as the client's text.
#include "fuzz/fuzz_support.h"
#include "net/request.h"
#include "protocol/request_form.h"
#include "service/query.h"
#include "service/text_rules.h"

#include <algorithm>

using namespace velmora;
using namespace velmora::service;

namespace {

bool hasControlByte(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

Text requestFormOf(std::string_view utf8) {
    Text form = replyBase64(utf8);
    std::replace(form.begin(), form.end(), '+', '@');
    return form;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);

    const Query query = Query::parse(input);
    for (const char* name : {"zh", "mm", "ymm", "lx", "sc", "kz", "tx", "txzh"}) {
        const auto value = query.value(name);
        FUZZ_CHECK(!value || value->size() <= input.size());
        if (value) {
            const Query again =
                Query::parse("/x?" + std::string(name) + "=" + percentEncode(*value));
            FUZZ_CHECK(again.value(name) == textOf(*value));
        }
    }

    const auto decoded = decodeRequestForm(input);
    if (decoded) {
        FUZZ_CHECK(isValidUtf8(*decoded) && fuzz::isWellFormedUtf8(*decoded));
        FUZZ_CHECK(!hasControlByte(*decoded));
        FUZZ_CHECK(decodeRequestForm(requestFormOf(*decoded)) == decoded);
    }
    // The client's request form of any GBK text it could hold.
    const Text gbk = utf8ToGbk(gbkToUtf8(input));
    const Text utf8 = gbkToUtf8(gbk);
    if (!hasControlByte(utf8)) {
        FUZZ_CHECK(decodeRequestForm(toRequestForm(gbk)) == utf8);
    }
    return 0;
}
