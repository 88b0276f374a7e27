/*
 * Checks two splitters. splitText returns nothing for empty text and drops a trailing empty piece.
 * It also steps over GBK double-byte characters, so a trail byte equal to the separator does not
 * split. splitPieces keeps every piece, including the trailing one and the single piece of empty
 * text. Its ByteEncoding decides whether double-byte characters are stepped over.
 */
#include "protocol/text_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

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

struct PiecesCase {
    const char* name;
    std::string text;
    char separator;
    ByteEncoding encoding;
    std::vector<std::string> pieces;
};

class SplitPieces : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(SplitPieces, Splits) {
    const auto views = splitPieces(GetParam().text, GetParam().separator, GetParam().encoding);
    // The pieces are converted to strings so they can be compared with the expected list.
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitPieces,
    ::testing::Values(
        PiecesCase{"EmptyIsOneEmptyPiece", "", '|', ByteEncoding::utf8, {""}},
        PiecesCase{"TrailingSeparatorAddsAnEmptyPiece", "a|b|", '|', ByteEncoding::utf8,
                   {"a", "b", ""}},
        PiecesCase{"EmptyPiecesStay", "|a||b", '|', ByteEncoding::utf8, {"", "a", "", "b"}},
        PiecesCase{"NoSeparator", "pbkdf2", '$', ByteEncoding::utf8, {"pbkdf2"}},
        // In UTF-8 0x7C is never part of a longer character: every "|" splits, even after 0x81.
        PiecesCase{"Utf8SplitsAtEveryByte", "a\x81|b", '|', ByteEncoding::utf8, {"a\x81", "b"}},
        PiecesCase{"GbkStepsOverDoubleByteCharacters", "a\x81|b|", '|', ByteEncoding::gbk,
                   {"a\x81|b", ""}},
        PiecesCase{"Utf8Chinese", "\xE4\xB8\xAD|\xE6\x96\x87", '|', ByteEncoding::utf8,
                   {"\xE4\xB8\xAD", "\xE6\x96\x87"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmora
