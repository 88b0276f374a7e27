// GBK and UTF-8 both ways, the reply decoding and the request form. Every result is a text (no
// zero byte); UTF-8 results are well formed; a text that has been through one conversion and
// back is stable under another trip; the request form gives back the text it carries.
#include "fuzz/fuzz_support.h"
#include "net/request.h"
#include "protocol/encoding.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);

    const Bytes units = toUtf16(input, codePageGbk);
    FUZZ_CHECK(units.size() % 2 == 0 && units.size() >= 2);
    FUZZ_CHECK(units[units.size() - 1] == '\0' && units[units.size() - 2] == '\0');

    const Text utf8 = gbkToUtf8(input);
    FUZZ_CHECK(!fuzz::hasZeroByte(utf8));
    FUZZ_CHECK(fuzz::isWellFormedUtf8(utf8));
    const Text gbk = utf8ToGbk(input);
    FUZZ_CHECK(!fuzz::hasZeroByte(gbk));
    FUZZ_CHECK(decodeReply(input) == gbk);

    // GBK -> UTF-8 -> GBK settles after one trip.
    const Text settledGbk = utf8ToGbk(gbkToUtf8(input));
    FUZZ_CHECK(utf8ToGbk(gbkToUtf8(settledGbk)) == settledGbk);
    // UTF-8 -> GBK -> UTF-8 as well.
    const Text settledUtf8 = gbkToUtf8(utf8ToGbk(input));
    FUZZ_CHECK(gbkToUtf8(utf8ToGbk(settledUtf8)) == settledUtf8);

    const Text form = toRequestForm(settledGbk);
    FUZZ_CHECK(form.find('+') == Text::npos);
    FUZZ_CHECK(fromRequestForm(form) == settledGbk);
    FUZZ_CHECK(!fuzz::hasZeroByte(fromRequestForm(input)));
    return 0;
}
