// The query reader of version-2 requests (first byte: whether the request takes a count): an
// accepted query holds a library of 1-36 and, where taken, a count of 1-1000; a refused one is a
// 400 with a code and a sentence.
#include "fuzz/fuzz_support.h"
#include "service/v2_request.h"

using namespace velmora::service;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool takesCount = data[0] % 2 == 1;
    const auto target = velmora::fuzz::bytesOf(data + 1, size - 1);
    const auto read = readV2Query(target, takesCount);
    if (const auto* query = std::get_if<V2Query>(&read)) {
        FUZZ_CHECK(query->library >= 1 && query->library <= 36);
        FUZZ_CHECK(takesCount ? query->count >= 1 && query->count <= 1000 : query->count == 0);
    } else {
        const auto& refusal = std::get<V2Refusal>(read);
        FUZZ_CHECK(refusal.status == 400 && !refusal.code.empty() && !refusal.message.empty());
    }
    return 0;
}
