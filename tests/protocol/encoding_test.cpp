/*
 * Tests the program's GBK and UTF-8 conversion, Base64 and percent coding, each both ways.
 * Conversion is checked on fixed strings for zero bytes, bad sequences and characters GBK cannot
 * hold. Every double-byte GBK code is then checked against glibc's iconv through a small wrapper
 * that is reset before each character. The Base64 and percent cases pin down how damaged input
 * decodes rather than fails: padding, foreign characters, full-width spaces and percent signs
 * followed by non-hex characters.
 */
#include "protocol/encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {
namespace {

// 中文七星彩 in both encodings.
const std::string chineseUtf8 = "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\x83\xE6\x98\x9F\xE5\xBD\xA9";
// Two bytes per character here against three in the UTF-8 form, so 10 bytes against 15.
const std::string chineseGbk = "\xD6\xD0\xCE\xC4\xC6\xDF\xD0\xC7\xB2\xCA";

// Empty input gives empty output both ways rather than an error.
TEST(CodePageConversion, ChineseTextMakesTheRoundTrip) {
    EXPECT_EQ(utf8ToGbk(chineseUtf8), chineseGbk);
    EXPECT_EQ(gbkToUtf8(chineseGbk), chineseUtf8);
    EXPECT_EQ(gbkToUtf8("abc 123"), "abc 123");
    EXPECT_EQ(utf8ToGbk(""), "");
    EXPECT_EQ(gbkToUtf8(""), "");
}

// In the GBK case only D6 D0, the character before the zero, is converted, giving its three UTF-8
// bytes.
TEST(CodePageConversion, TextEndsAtItsFirstZeroByte) {
    EXPECT_EQ(utf8ToGbk(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(gbkToUtf8(std::string("\xD6\xD0\0\xCE\xC4", 5)), "\xE4\xB8\xAD");
}

// ASCII takes a short way past the converter; it must give exactly what the converter gives.
TEST(CodePageConversion, AsciiGivesWhatTheConverterGives) {
    std::string ascii;
    // Byte zero is left out because text ends at it.
    for (int byte = 1; byte < 0x80; ++byte) {
        ascii += static_cast<char>(byte);
    }
    // toUtf16 and fromUtf16 with explicit code pages are the full converter path that the short
    // way must match.
    EXPECT_EQ(gbkToUtf8(ascii), fromUtf16(toUtf16(ascii, codePageGbk), codePageUtf8));
    EXPECT_EQ(utf8ToGbk(ascii), fromUtf16(toUtf16(ascii, codePageUtf8), codePageGbk));
    EXPECT_EQ(gbkToUtf8(ascii), ascii);
    // The short way must stop at a zero byte too, even with non-ASCII bytes after it.
    EXPECT_EQ(utf8ToGbk(std::string("ab\0\xE4\xB8\xAD", 5)), "ab");
    EXPECT_EQ(gbkToUtf8(std::string("ab\0\xD6\xD0", 5)), "ab");
}

struct BadInputCase {
    const char* name;
    std::string input;
    std::string expected;
};

class InvalidUtf8 : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(InvalidUtf8, BadSequencesBecomeQuestionMarks) {
    const Text result = utf8ToGbk(GetParam().input);
    // An outright failed conversion returning nothing would fail here even if the expected text
    // were also mistyped as empty.
    EXPECT_FALSE(result.empty());
    EXPECT_EQ(result, GetParam().expected);
}

// Each bad byte of a sequence becomes one question mark, so C0 AF gives two. A truncated sequence
// at the end gives one for both its bytes, and valid characters around bad ones are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidUtf8,
    ::testing::Values(BadInputCase{"LoneContinuationByte", "\x80", "?"},
                      BadInputCase{"LoneByteBetweenLetters",
                                   "a\xFF"
                                   "b",
                                   "a?b"},
                      BadInputCase{"TruncatedSequenceAtEnd", "x\xE4\xB8", "x?"},
                      BadInputCase{"OverlongSlash", "\xC0\xAF", "??"},
                      BadInputCase{"EncodedSurrogate", "\xED\xA0\x80", "???"},
                      // A GBK text read as UTF-8: every byte is out of place.
                      BadInputCase{"GbkTextAsUtf8", "\xD6\xD0\xCE\xC4", "????"},
                      BadInputCase{"ValidAroundInvalid", "\xE4\xB8\xAD\xFF\xE4\xB8\xAD",
                                   "\xD6\xD0?\xD6\xD0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodePageConversion, CharactersGbkCannotHoldBecomeQuestionMarks) {
    EXPECT_EQ(utf8ToGbk("a\xF0\x9F\x98\x80"
                        "b"),
              "a?b");                             // an emoji
    EXPECT_EQ(utf8ToGbk("\xEA\xB0\x80"), "?");    // a Hangul syllable
    // Code page 936 holds the euro sign as the single byte 0x80.
    EXPECT_EQ(utf8ToGbk("\xE2\x82\xAC"), "\x80"); // the euro sign has one byte
}

TEST(CodePageConversion, LoneGbkBytesAreSubstitutedNotDropped) {
    // A lead byte with nothing after it, and one followed by a byte that cannot end a character.
    EXPECT_EQ(utf8ToGbk(gbkToUtf8("a\x81")), "a?");
    const Text broken = gbkToUtf8("\x81 a");
    // EF BF BD is the UTF-8 of U+FFFD. Only the ends are checked, so the number of replacements
    // between them is not pinned.
    EXPECT_EQ(broken.substr(0, 3), "\xEF\xBF\xBD");
    EXPECT_EQ(broken.substr(broken.size() - 2), " a");
    // 0xFF is a private-use character in code page 936, as on Windows.
    EXPECT_EQ(utf8ToGbk(gbkToUtf8("\xFF")), "\xFF");
}

// A second converter: glibc's CP936 table.
class Iconv {
public:
    // iconv_open gives (iconv_t)-1 when CP936 is not available, which valid() reports and the test
    // asserts before converting.
    Iconv() : handle_(iconv_open("UTF-8", "CP936")) {}
    ~Iconv() {
        if (handle_ != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(handle_);
        }
    }
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    // The UTF-8 of one GBK character, or nothing when glibc leaves the code undefined.
    std::string convert(const std::string& gbk) const {
        // Calling with null pointers resets the conversion state, so nothing from the previous
        // character carries over.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        // Copied because iconv takes a non-const input pointer.
        std::string input = gbk;
        // Sixteen bytes hold the UTF-8 of any single character with room to spare.
        char output[16];
        char* in = input.data();
        char* out = output;
        std::size_t inLeft = input.size();
        std::size_t outLeft = sizeof output;
        // A code glibc does not define fails here, and the empty result tells the caller it is
        // undefined.
        if (iconv(handle_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
            return {};
        }
        // iconv has advanced out past the bytes it wrote, so the difference is the output length.
        return std::string(output, static_cast<std::size_t>(out - output));
    }

private:
    iconv_t handle_;
};

// Only the first two bytes are looked at, so a three-byte string is taken to be well-formed UTF-8.
bool isPrivateUse(const std::string& utf8) {
    // U+E000..U+F8FF is EE 80 80 .. EF A3 BF.
    if (utf8.size() != 3) {
        return false;
    }
    const auto b0 = static_cast<unsigned char>(utf8[0]);
    const auto b1 = static_cast<unsigned char>(utf8[1]);
    // EE covers U+E000 to U+EFFF; EF with a second byte up to A3 reaches U+F8FF.
    return b0 == 0xEE || (b0 == 0xEF && b1 <= 0xA3);
}

TEST(CodePageConversion, EveryDoubleByteGbkCharacterSurvivesAndAgreesWithIconv) {
    const Iconv iconvConverter;
    ASSERT_TRUE(iconvConverter.valid());
    int definedByIconv = 0;
    std::vector<std::string> disagreements;
    std::vector<std::string> lost;
    // 126 lead bytes times 190 trail bytes, 0x7F excluded, gives 23,940 codes.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            const std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
            const Text utf8 = gbkToUtf8(gbk);
            const std::string reference = iconvConverter.convert(gbk);
            // Where iconv defines a code, the two UTF-8 results must agree byte for byte.
            if (!reference.empty()) {
                ++definedByIconv;
                if (utf8 != reference) {
                    disagreements.push_back(gbk);
                }
            } else if (!isPrivateUse(utf8)) {
                // Codes glibc leaves undefined are user-defined cells: Windows maps them to
                // private-use characters, and so must we.
                disagreements.push_back(gbk);
            }
            // The round trip is checked for every code, the private-use ones included.
            if (utf8ToGbk(utf8) != gbk) {
                lost.push_back(gbk);
            }
        }
    }
    // Keeps the comparison from passing vacuously against a table that defines almost nothing.
    EXPECT_GT(definedByIconv, 21000);
    EXPECT_TRUE(disagreements.empty()) << disagreements.size() << " codes differ from iconv";
    EXPECT_TRUE(lost.empty()) << lost.size() << " codes do not survive the round trip";
}

struct Base64Case {
    std::string bytes;
    std::string text;
};

class Base64RoundTrip : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64RoundTrip, EncodesAndDecodes) {
    EXPECT_EQ(base64Encode(GetParam().bytes), GetParam().text);
    EXPECT_EQ(base64Decode(GetParam().text), GetParam().bytes);
}

// One input byte gives two characters and "==", two give three and "=", three give four with no
// padding.
INSTANTIATE_TEST_SUITE_P(Cases, Base64RoundTrip,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"a", "YQ=="},
                                           Base64Case{"ab", "YWI="}, Base64Case{"abc", "YWJj"},
                                           Base64Case{">>>", "Pj4+"}, Base64Case{"?\x3F>", "Pz8+"},
                                           Base64Case{std::string("\0\xFF\x10", 3), "AP8Q"},
                                           Base64Case{"\xD6\xD0\xCE\xC4", "1tDOxA=="}));

TEST(Base64, LongInputIsOneUnbrokenLine) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
        bytes += static_cast<char>(i % 256);
    }
    const Text encoded = base64Encode(bytes);
    // 3000 bytes are 1000 groups of three, so 4000 characters and no padding.
    EXPECT_EQ(encoded.size(), 4000u);
    EXPECT_EQ(encoded.find_first_of("\r\n"), Text::npos);
    EXPECT_EQ(base64Decode(encoded), bytes);
}

TEST(Base64, DecodeIgnoresSpacesAndLineBreaksAnywhere) {
    // A1 A1, the GBK full-width space, goes with the ASCII spaces and line breaks, and the split
    // "= =" still counts as padding. That leaves "YWJjYQ==", giving "abc" then "a".
    EXPECT_EQ(base64Decode(" Y WJ\r\njY\xA1\xA1Q =\r\n= "), "abca");
}

struct DecodeCase {
    const char* name;
    std::string text;
    std::string bytes;
};

// gtest then prints a failing case by its name rather than as raw bytes.
void PrintTo(const DecodeCase& decodeCase, std::ostream* out) {
    *out << decodeCase.name;
}

class Base64DamagedInput : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64DamagedInput, StillGivesBytes) {
    EXPECT_EQ(base64Decode(GetParam().text), GetParam().bytes);
}

// A group short of characters decodes to three full bytes, the missing bits taken as zero, unless
// one "=" marks it. A foreign character ends decoding, keeping only the bytes that the characters
// before it complete: "YW" gives 12 bits and so only "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64DamagedInput,
    ::testing::Values(DecodeCase{"MissingPadFillsWithZeros", "YQ", std::string("a\0\0", 3)},
                      DecodeCase{"OneCharacter", "Y", std::string("\x60\0\0", 3)},
                      DecodeCase{"ThreeCharacters", "YWJ", "ab@"},
                      DecodeCase{"OnlyPad", "====", ""}, DecodeCase{"SinglePad", "=", ""},
                      DecodeCase{"ShortPad", "YQ=", "a"},
                      DecodeCase{"PadTooLong", "YQ===", std::string("a\0\0", 3)},
                      DecodeCase{"ForeignCharacterInLastGroup", "YW*j", "a"},
                      DecodeCase{"ForeignCharacterOpensLastGroup", "YWJj*QQQ", "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

// Spaces go before decoding, whole characters at a time: the second byte of a double-byte GBK
// character is never the start of a full-width space. The text ends at its first zero byte.
class Base64Cleaning : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64Cleaning, RemovesWholeSpacesAndStopsAtZero) {
    EXPECT_EQ(base64Decode(GetParam().text), GetParam().bytes);
}

// In ZeroByteInsideAGroup the zero cuts the text to "YQ", a short group, which fills with zeros as
// "YQ" does in the damaged cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Cleaning,
    ::testing::Values(
        DecodeCase{"FullWidthGbkSpace", "YWJj\xA1\xA1YWJj", "abcabc"},
        DecodeCase{"FullWidthUtf8Space", "YWJj\xE3\x80\x80YWJj", "abcabc"},
        DecodeCase{"SpaceAfterADoubleByteCharacter", "YW\xB0\xA1\xA1\xA1Jj",
                   std::string("a\x60\0&0\0", 6)},
        // B0 A1 is one character; the A1 after it opens the next one, so nothing is a space.
        DecodeCase{"A1AsSecondByteIsNoSpace", "YW\xB0\xA1\xA1Jj", std::string("a\x60\0", 3)},
        DecodeCase{"StopsAtZeroByte", std::string("YWJj\0YWJj", 9), "abc"},
        DecodeCase{"ZeroByteInsideAGroup", std::string("YQ\0=YWJj", 8), std::string("a\0\0", 3)},
        DecodeCase{"OnlyAZeroByte", std::string("\0YWJj", 5), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PercentCoding, EncodesEverythingButLettersDigitsDashAndDot) {
    // Underscore is encoded, and tilde below, though both are unreserved in RFC 3986.
    EXPECT_EQ(percentEncode("a-b.C_9"), "a-b.C%5F9");
    EXPECT_EQ(percentEncode(" "), "%20");
    EXPECT_EQ(percentEncode("/~+"), "%2F%7E%2B");
    EXPECT_EQ(percentEncode("\xD6\xD0"), "%D6%D0");
    EXPECT_EQ(percentEncode(""), "");
    // Digits and dots pass through unchanged, so decimal amounts keep their form.
    EXPECT_EQ(percentEncode("12.50"), "12.50");
}

struct PercentDecodeCase {
    const char* name;
    std::string text;
    std::string gbk;
};

class PercentDecoding : public ::testing::TestWithParam<PercentDecodeCase> {};

TEST_P(PercentDecoding, Decodes) {
    EXPECT_EQ(percentDecode(GetParam().text), GetParam().gbk);
}

// A missing second digit counts zero: "%4" gives 4 times 16, 0x40, "@". In "%zz" both count -2: 16
// * -2 - 2 = -34, 222 or 0xDE. In "%%41" the second "%" counts -2 and "4" counts 4: -28, 228 or
// 0xE4, and "1" follows as a letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentDecoding,
    ::testing::Values(PercentDecodeCase{"UpperCase", "%D6%D0a",
                                        "\xD6\xD0"
                                        "a"},
                      PercentDecodeCase{"LowerCase", "%d6%d0", "\xD6\xD0"},
                      PercentDecodeCase{"ZeroByteAddsNothing", "a%00b", "ab"},
                      PercentDecodeCase{"PlusStaysPlus", "a+b", "a+b"},
                      PercentDecodeCase{"StrayPercentAtEnd", "ab%", "ab"},
                      PercentDecodeCase{"OneDigitAtEnd", "%4", "@"},
                      // "G" counts -2: 16 * -2 + 1 = -31, that is 225 modulo 256.
                      PercentDecodeCase{"NonDigitCountsMinusTwo", "%G1x", "\xE1x"},
                      PercentDecodeCase{"TwoNonDigits", "%zz", "\xDE"},
                      PercentDecodeCase{"PercentOfPercent", "%%41",
                                        "\xE4"
                                        "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PercentCoding, DecodingUndoesEncodingForEveryByte) {
    std::string all;
    // Byte zero is left out because a decoded zero byte adds nothing, so it could not come back.
    for (int byte = 1; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    EXPECT_EQ(percentDecode(percentEncode(all)), all);
}

} // namespace
} // namespace velmora
