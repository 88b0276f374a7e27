/*
 * Reads and writes the skin file: a fixed binary header followed by a UTF-8 text body of key=value
 * lines. The two key tables map each text key to a SkinDefinition member through member pointers.
 * applyEntry and serializeSkin share that one list of names, so a field added there is both read
 * and written. parseSkin checks the header fields in order, then parseBody walks the lines and
 * stops at the first error, which becomes the result's ParseError. serializeSkin builds the body
 * first, because the header carries the body's length.
 */
#include "skin/skin_format.h"

#include <array>
#include <charconv>
#include <cstring>

namespace velmora::skin {

namespace {

// Pairs a colour key with the SkinDefinition member it sets, so one loop can read or write every
// colour.
struct ColourKey {
    std::string_view key;
    Colour SkinDefinition::*field;
};

// A metric key also carries the inclusive range that a parsed value must fall in.
struct MetricKey {
    std::string_view key;
    int SkinDefinition::*field;
    int minimum;
    int maximum;
};

// The order here is the order serializeSkin writes.
constexpr std::array colourKeys{
    ColourKey{"window", &SkinDefinition::window},
    ColourKey{"window-text", &SkinDefinition::windowText},
    ColourKey{"base", &SkinDefinition::base},
    ColourKey{"alternate-base", &SkinDefinition::alternateBase},
    ColourKey{"text", &SkinDefinition::text},
    ColourKey{"placeholder-text", &SkinDefinition::placeholderText},
    ColourKey{"border", &SkinDefinition::border},
    ColourKey{"focus", &SkinDefinition::focus},
    ColourKey{"highlight", &SkinDefinition::highlight},
    ColourKey{"highlighted-text", &SkinDefinition::highlightedText},
    ColourKey{"accent", &SkinDefinition::accent},
    ColourKey{"button-top", &SkinDefinition::buttonTop},
    ColourKey{"button-bottom", &SkinDefinition::buttonBottom},
    ColourKey{"button-hover-top", &SkinDefinition::buttonHoverTop},
    ColourKey{"button-hover-bottom", &SkinDefinition::buttonHoverBottom},
    ColourKey{"button-pressed", &SkinDefinition::buttonPressed},
    ColourKey{"button-text", &SkinDefinition::buttonText},
    ColourKey{"button-border", &SkinDefinition::buttonBorder},
    ColourKey{"button-disabled", &SkinDefinition::buttonDisabled},
    ColourKey{"button-disabled-text", &SkinDefinition::buttonDisabledText},
    ColourKey{"menu-bar-top", &SkinDefinition::menuBarTop},
    ColourKey{"menu-bar-bottom", &SkinDefinition::menuBarBottom},
    ColourKey{"menu-bar-text", &SkinDefinition::menuBarText},
    ColourKey{"menu", &SkinDefinition::menu},
    ColourKey{"menu-text", &SkinDefinition::menuText},
    ColourKey{"menu-selected", &SkinDefinition::menuSelected},
    ColourKey{"menu-selected-text", &SkinDefinition::menuSelectedText},
    ColourKey{"tab", &SkinDefinition::tab},
    ColourKey{"tab-selected", &SkinDefinition::tabSelected},
    ColourKey{"tab-text", &SkinDefinition::tabText},
    ColourKey{"tab-selected-text", &SkinDefinition::tabSelectedText},
    ColourKey{"pane", &SkinDefinition::pane},
    ColourKey{"scroll-track", &SkinDefinition::scrollTrack},
    ColourKey{"scroll-handle", &SkinDefinition::scrollHandle},
    ColourKey{"scroll-handle-hover", &SkinDefinition::scrollHandleHover},
    ColourKey{"tool-tip", &SkinDefinition::toolTip},
    ColourKey{"tool-tip-text", &SkinDefinition::toolTipText},
};

constexpr std::array metricKeys{
    MetricKey{"radius", &SkinDefinition::radius, 0, maxRadius},
    MetricKey{"border-width", &SkinDefinition::borderWidth, 0, maxBorderWidth},
    MetricKey{"scroll-width", &SkinDefinition::scrollWidth, minScrollWidth, maxScrollWidth},
};

constexpr std::string_view nameKey = "name";
// Counted in bytes of the value, not in characters.
constexpr std::size_t maxNameLength = 64;

std::uint16_t readUint16(const unsigned char* bytes) {
    // Little-endian: the bytes 0x01 0x02 read as 0x0201.
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t readUint32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void appendUint16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void appendUint32(std::string& out, std::uint32_t value) {
    // Writes the least significant byte first, matching readUint32.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Sorts lead bytes by range and checks that each is followed by enough continuation bytes of the
// form 10xxxxxx. Bytes 0x80 to 0xC1 and 0xF5 upward are refused as leads.
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (lead < 0x80)
            extra = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3;
        else
            return false;
        // A lead whose continuation bytes would run past the end fails here; for example, 0xC3 as
        // the last byte.
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // Only the end drops '\r', so lines ending in CRLF parse the same as lines ending in LF.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::optional<int> parseInteger(std::string_view text) {
    int value = 0;
    // from_chars takes an optional minus but no '+' and no spaces, and a value outside int gives
    // an error rather than wrapping. The whole text must be used, so "4px" fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One key=value line applied to skin; unknown keys are left for newer engines.
ParseError applyEntry(SkinDefinition& skin, std::string_view key, std::string_view value) {
    // The name is tried first, and an empty name is accepted.
    if (key == nameKey) {
        if (value.size() > maxNameLength)
            return ParseError::badLine;
        skin.name = std::string(value);
        return ParseError::none;
    }
    for (const ColourKey& entry : colourKeys) {
        if (entry.key == key) {
            const std::optional<Colour> colour = parseColour(value);
            if (!colour)
                return ParseError::badColour;
            skin.*entry.field = *colour;
            return ParseError::none;
        }
    }
    for (const MetricKey& entry : metricKeys) {
        if (entry.key == key) {
            const std::optional<int> number = parseInteger(value);
            if (!number || *number < entry.minimum || *number > entry.maximum)
                return ParseError::badMetric;
            skin.*entry.field = *number;
            return ParseError::none;
        }
    }
    // An unknown key is not an error, so a file carrying extra keys still loads. A repeated key
    // simply overwrites the earlier value.
    return ParseError::none;
}

ParseError parseBody(std::string_view body, SkinDefinition& skin) {
    // The whole body is checked before any line is read, so invalid bytes anywhere in it report
    // badLine.
    if (!isValidUtf8(body))
        return ParseError::badLine;
    while (!body.empty()) {
        const std::size_t end = body.find('\n');
        const std::string_view line = trim(body.substr(0, end));
        // The line is consumed before the skip check, so a skipped line is still removed. The last
        // line may lack a newline.
        body.remove_prefix(end == std::string_view::npos ? body.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t equals = line.find('=');
        // A line without '=', or one that starts with it, has no key.
        if (equals == std::string_view::npos || equals == 0)
            return ParseError::badLine;
        // Keys and values are trimmed, so "radius = 4" sets radius to 4.
        const ParseError error =
            applyEntry(skin, trim(line.substr(0, equals)), trim(line.substr(equals + 1)));
        if (error != ParseError::none)
            return error;
    }
    return ParseError::none;
}

} // namespace

std::optional<Colour> parseColour(std::string_view text) {
    // Only #RRGGBB or #AARRGGBB is accepted, and hex digits may be either case.
    if ((text.size() != 7 && text.size() != 9) || text.front() != '#')
        return std::nullopt;
    std::array<std::uint8_t, 4> bytes{};
    const std::size_t count = (text.size() - 1) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const int high = hexDigit(text[1 + 2 * i]);
        const int low = hexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    if (count == 3)
        return Colour{bytes[0], bytes[1], bytes[2], 255};
    // The eight-digit form puts alpha first: "#803d9dff" gives red 0x3d, green 0x9d, blue 0xff and
    // alpha 0x80.
    return Colour{bytes[1], bytes[2], bytes[3], bytes[0]};
}

std::string formatColour(const Colour& colour) {
    constexpr char digits[] = "0123456789abcdef";
    std::string out = "#";
    const auto append = [&](std::uint8_t value) {
        out.push_back(digits[value >> 4]);
        out.push_back(digits[value & 0xF]);
    };
    // Alpha is written only when it is not 255, so opaque colours come out as seven characters.
    // parseColour reads either form back to the same value.
    if (colour.alpha != 255)
        append(colour.alpha);
    append(colour.red);
    append(colour.green);
    append(colour.blue);
    return out;
}

ParseResult parseSkin(const void* data, std::size_t length) {
    if (data == nullptr || length == 0)
        return {std::nullopt, ParseError::noData};
    const auto* bytes = static_cast<const unsigned char*>(data);
    // A buffer too short for the signature counts as a bad signature, checked before the header
    // length.
    if (length < sizeof signature || std::memcmp(bytes, signature, sizeof signature) != 0)
        return {std::nullopt, ParseError::badSignature};
    if (length < headerSize)
        return {std::nullopt, ParseError::badLength};
    // The version is read as a little-endian 16-bit value at offset 4.
    if (readUint16(bytes + 4) != formatVersion)
        return {std::nullopt, ParseError::badVersion};
    const std::uint32_t bodyLength = readUint32(bytes + 8);
    // The body length at offset 8 must equal exactly the bytes after the header, so trailing bytes
    // and missing bytes both fail. length is already at least headerSize here, so the subtraction
    // cannot wrap.
    if (bodyLength > maxBodySize || bodyLength != length - headerSize)
        return {std::nullopt, ParseError::badLength};
    // Fields the body never names keep SkinDefinition's defaults.
    SkinDefinition skin;
    const std::string_view body(reinterpret_cast<const char*>(bytes + headerSize), bodyLength);
    const ParseError error = parseBody(body, skin);
    if (error != ParseError::none)
        return {std::nullopt, error};
    return {std::move(skin), ParseError::none};
}

std::string serializeSkin(const SkinDefinition& skin) {
    // This comment line is skipped on reading like any other line starting with '#'.
    std::string body = "# velmora skin\n";
    body += std::string(nameKey) + "=" + skin.name + "\n";
    for (const ColourKey& entry : colourKeys)
        body += std::string(entry.key) + "=" + formatColour(skin.*entry.field) + "\n";
    for (const MetricKey& entry : metricKeys)
        body += std::string(entry.key) + "=" + std::to_string(skin.*entry.field) + "\n";
    std::string file(signature, sizeof signature);
    appendUint16(file, formatVersion);
    // The two bytes between the version and the body length are written as zero, and parseSkin
    // does not read them.
    appendUint16(file, 0);
    // Written only now that the body is built, since the header needs its size.
    appendUint32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

} // namespace velmora::skin
