#include "net/request.h"
#include "net/text_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace velmora {
namespace {

TEST(RequestForm, IsBase64OfUtf8WithPlusReplaced) {
    EXPECT_EQ(toRequestForm(">>>"), "Pj4@");
    EXPECT_EQ(toRequestForm(""), "");
    EXPECT_EQ(toRequestForm("a"), "YQ==");
    // 中 in GBK is sent as the Base64 of its UTF-8 bytes E4 B8 AD, not of D6 D0.
    EXPECT_EQ(toRequestForm("\xD6\xD0"), "5Lit");
    EXPECT_EQ(fromRequestForm("Pj4@"), ">>>");
    EXPECT_EQ(fromRequestForm(toRequestForm("\xD6\xD0\xCE\xC4user1")), "\xD6\xD0\xCE\xC4user1");
}

TEST(RequestForm, HoldsOnlyCharactersThatNeedNoEscaping) {
    std::string every;
    for (int byte = 0x20; byte < 0x7F; ++byte) {
        every += static_cast<char>(byte);
    }
    const Text form = toRequestForm(every + "\xD6\xD0");
    EXPECT_EQ(
        form.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/=@"),
        Text::npos);
}

TEST(DecodeReply, TakesTextUpToZeroAndConvertsToGbk) {
    EXPECT_EQ(decodeReply(std::string("\xE4\xB8\xAD*1|\0junk", 9)), "\xD6\xD0*1|");
    EXPECT_EQ(decodeReply(""), "");
    EXPECT_EQ(decodeReply("\xFF|a"), "?|a");
}

struct SplitCase {
    const char* name;
    std::string text;
    char separator;
    TextList pieces;
};

class SplitText : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitText, Splits) {
    EXPECT_EQ(splitText(GetParam().text, GetParam().separator), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitText,
    ::testing::Values(
        SplitCase{"Empty", "", '|', {}},
        SplitCase{"TrailingSeparatorAddsNothing", "a|b|", '|', {"a", "b"}},
        SplitCase{"EmptyMiddlePieceStays", "a||b", '|', {"a", "", "b"}},
        SplitCase{"LeadingSeparator", "|a", '|', {"", "a"}},
        SplitCase{"OnlySeparator", "|", '|', {""}}, SplitCase{"NoSeparator", "abc", '*', {"abc"}},
        SplitCase{"Fields", "1*2*3", '*', {"1", "2", "3"}},
        // 0x81 0x7C is one character whose second byte is "|".
        SplitCase{"SecondByteOfCharacterDoesNotSplit", "a\x81|b|c", '|', {"a\x81|b", "c"}},
        SplitCase{"LeadByteAtEndIsOneByte", "a|\x81", '|', {"a", "\x81"}},
        SplitCase{"DoubleByteBeforeSeparator", "\xD6\xD0|\xCE\xC4", '|', {"\xD6\xD0", "\xCE\xC4"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextNumber, ReadsTheNumberAtTheStart) {
    EXPECT_DOUBLE_EQ(numericValue("  12.5abc"), 12.5);
    EXPECT_DOUBLE_EQ(numericValue("-3e2x"), -300.0);
    EXPECT_DOUBLE_EQ(numericValue("+7"), 7.0);
    EXPECT_DOUBLE_EQ(numericValue(".5"), 0.5);
    EXPECT_DOUBLE_EQ(numericValue("5."), 5.0);
    EXPECT_DOUBLE_EQ(numericValue("1e"), 1.0);
    EXPECT_DOUBLE_EQ(numericValue("abc"), 0.0);
    EXPECT_DOUBLE_EQ(numericValue(""), 0.0);
    EXPECT_DOUBLE_EQ(numericValue("-"), 0.0);
    EXPECT_DOUBLE_EQ(numericValue("0x1A"), 0.0);
    EXPECT_DOUBLE_EQ(numericValue("1e-999"), 0.0);
    EXPECT_EQ(numericValue("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(integerValue("12.9"), 12);
    EXPECT_EQ(integerValue(" -4x"), -4);
    EXPECT_EQ(integerValue("+"), 0);
    EXPECT_EQ(integerValue("99999999999999999999"), std::numeric_limits<long long>::max());
    EXPECT_EQ(integerValue("-9223372036854775808"), std::numeric_limits<long long>::min());
    EXPECT_FLOAT_EQ(versionValue("4.2"), 4.2f);
    EXPECT_GT(versionValue("4.3"), versionValue("4.2"));
}

TEST(TextNumber, FormatsSumsWithThirteenSignificantDigits) {
    EXPECT_EQ(formatGeneral13(0.1 + 0.2), "0.3");
    EXPECT_EQ(formatGeneral13(1234567.125), "1234567.125");
    EXPECT_EQ(formatGeneral13(12.0), "12");
    EXPECT_EQ(formatGeneral13(1e20), "1e+20");
    EXPECT_EQ(formatGeneral13(-0.5), "-0.5");
}

TEST(TextNumber, DecimalPointDoesNotFollowTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    }
    const double read = numericValue("1.5");
    const std::string written = formatGeneral13(2.25);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_DOUBLE_EQ(read, 1.5);
    EXPECT_EQ(written, "2.25");
}

} // namespace
} // namespace velmora
