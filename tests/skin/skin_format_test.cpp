/*
 * Tests the skin file format on its own: every carried skin is serialized and parsed back to an
 * equal definition, skin 4 has the expected colours, and each malformed file is refused with its
 * own ParseError. The helpers build files by hand. header writes a 12-byte header: the signature,
 * a little-endian 16-bit version, two zero bytes and a little-endian 32-bit body length.
 * fileWithBody puts a header with formatVersion and the body's size in front of a key=value text
 * body, and parse passes the bytes to parseSkin.
 */
#include "skin/skin_catalogue.h"
#include "skin/skin_format.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velmora::skin {
namespace {

// Example: header(1, 3) gives "VSKN", 01 00, 00 00, 03 00 00 00, which is twelve bytes before any
// body.
std::string header(std::uint16_t version, std::uint32_t bodyLength) {
    std::string out = "VSKN";
    out.push_back(static_cast<char>(version & 0xFF));
    out.push_back(static_cast<char>(version >> 8));
    out += std::string(2, '\0');
    // Shifts 0, 8, 16 and 24 emit the lowest byte first, so the length is little-endian like the
    // version.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((bodyLength >> shift) & 0xFF));
    return out;
}

std::string fileWithBody(const std::string& body) {
    return header(formatVersion, static_cast<std::uint32_t>(body.size())) + body;
}

ParseResult parse(const std::string& bytes) {
    return parseSkin(bytes.data(), bytes.size());
}

// A serialized skin must also differ from every other one; the set of files catches two identical
// entries, because its size would fall below 33.
TEST(SkinFormat, EveryCarriedSkinSurvivesTheRoundTrip) {
    const std::vector<SkinDefinition> skins = skinCatalogue();
    ASSERT_EQ(skins.size(), 33u);
    std::set<std::string> files;
    for (const SkinDefinition& skin : skins) {
        const std::string file = serializeSkin(skin);
        EXPECT_EQ(file.substr(0, 4), "VSKN") << skin.name;
        const ParseResult result = parse(file);
        ASSERT_TRUE(result.skin.has_value())
            << skin.name << " error " << static_cast<int>(result.error);
        EXPECT_EQ(*result.skin, skin) << skin.name;
        files.insert(file);
    }
    EXPECT_EQ(files.size(), skins.size()) << "two carried skins are the same";
}

TEST(SkinFormat, SkinFourIsTheSkyBlueMadeForTheMainWindow) {
    const SkinDefinition skin = skinCatalogue().at(skyBlueSkin - 1);
    EXPECT_EQ(skin.name, "Sky Blue");
    EXPECT_EQ(formatColour(skin.window), "#f3f8ff");
    EXPECT_EQ(formatColour(skin.focus), "#0088ff");
    EXPECT_EQ(formatColour(skin.accent), "#ff5fa8");
}

// Shows the text rules: CRLF and LF line ends, blank lines and lines starting with # are skipped,
// and spaces around '=' are trimmed ("name = Tiny" gives "Tiny"). Unknown keys are skipped and a
// last line without a newline still counts. The expected value starts from a default
// SkinDefinition, so every key not given must keep its default.
TEST(SkinFormat, KeysLeftOutKeepTheirDefaultsAndUnknownKeysAreIgnored) {
    const ParseResult result = parse(fileWithBody("# a comment\r\n\nname = Tiny\r\nwindow=#102030\n"
                                                  "future-key=whatever\nradius=7"));
    ASSERT_TRUE(result.skin.has_value());
    SkinDefinition expected;
    expected.name = "Tiny";
    expected.window = Colour{0x10, 0x20, 0x30, 255};
    expected.radius = 7;
    EXPECT_EQ(*result.skin, expected);
}

TEST(SkinFormat, ColoursWithAlpha) {
    // With eight digits the first pair is alpha; with six digits alpha is 255. Hex digits may be
    // upper or lower case, but formatColour writes lower case.
    EXPECT_EQ(parseColour("#80102030"), (Colour{0x10, 0x20, 0x30, 0x80}));
    EXPECT_EQ(formatColour(Colour{0x10, 0x20, 0x30, 0x80}), "#80102030");
    EXPECT_EQ(parseColour("#A0b0C0"), (Colour{0xa0, 0xb0, 0xc0, 255}));
}

TEST(SkinFormat, WhatIsNotASkinIsRefusedWithItsReason) {
    // at(3) is skin 4. Byte 4 is the low byte of the version, so otherVersion has another version
    // but a correct length.
    const std::string good = serializeSkin(skinCatalogue().at(3));
    std::string otherVersion = good;
    otherVersion[4] = 2;
    struct Case {
        const char* what;
        std::string bytes;
        ParseError error;
    };
    // Note the order of checks: "VSKN" alone is badLength while "VSK" is badSignature. A declared
    // length of 0xFFFFFFF0 with a three-byte body is badLength, not an overflow. A name is refused
    // above 64 bytes, and radius 17 and scroll-width 5 lie outside their ranges.
    const Case cases[] = {
        {"empty", "", ParseError::noData},
        {"other signature", "VSKX" + good.substr(4), ParseError::badSignature},
        {"signature only", "VSKN", ParseError::badLength},
        {"short signature", "VSK", ParseError::badSignature},
        {"other version", otherVersion, ParseError::badVersion},
        {"cut short", good.substr(0, good.size() - 1), ParseError::badLength},
        {"trailing bytes", good + "x", ParseError::badLength},
        {"huge length", header(formatVersion, 0xFFFFFFF0u) + "a=b", ParseError::badLength},
        {"line without =", fileWithBody("window #ffffff\n"), ParseError::badLine},
        {"empty key", fileWithBody("=#ffffff\n"), ParseError::badLine},
        {"not UTF-8", fileWithBody("name=\xff\xfe\n"), ParseError::badLine},
        {"cut UTF-8 sequence", fileWithBody("name=\xe4\xb8"), ParseError::badLine},
        {"long name", fileWithBody("name=" + std::string(65, 'n') + "\n"), ParseError::badLine},
        {"colour without #", fileWithBody("window=ffffff\n"), ParseError::badColour},
        {"colour not hex", fileWithBody("window=#fffffg\n"), ParseError::badColour},
        {"colour of 4 digits", fileWithBody("window=#ffff\n"), ParseError::badColour},
        {"named colour", fileWithBody("window=red\n"), ParseError::badColour},
        {"radius too large", fileWithBody("radius=17\n"), ParseError::badMetric},
        {"negative border", fileWithBody("border-width=-1\n"), ParseError::badMetric},
        {"scroll bar too thin", fileWithBody("scroll-width=5\n"), ParseError::badMetric},
        {"metric not a number", fileWithBody("radius=4px\n"), ParseError::badMetric},
    };
    for (const Case& c : cases) {
        const ParseResult result = parse(c.bytes);
        EXPECT_FALSE(result.skin.has_value()) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
    }
    // A null pointer is noData even when a size is given, so parseSkin never reads from it.
    EXPECT_EQ(parseSkin(nullptr, 12).error, ParseError::noData);
}

TEST(SkinFormat, ChineseNamesAreUtf8Text) {
    // The name is three multi-byte UTF-8 characters and must come back byte for byte.
    const ParseResult result = parse(fileWithBody("name=天空蓝\n"));
    ASSERT_TRUE(result.skin.has_value());
    EXPECT_EQ(result.skin->name, "天空蓝");
}

} // namespace
} // namespace velmora::skin
