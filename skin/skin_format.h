#pragma once
// The skin file format of the velmora-skin engine (described in skin/README.md).
// Plain C++: the engine, the skin generator and the tests share it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::skin {

inline constexpr char signature[4] = {'V', 'S', 'K', 'N'};
inline constexpr std::uint16_t formatVersion = 1;
inline constexpr std::size_t headerSize = 12;
// A skin is a few hundred bytes; anything far larger is not one of ours.
inline constexpr std::size_t maxBodySize = 64 * 1024;

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    friend bool operator==(const Colour&, const Colour&) = default;
};

// Everything a skin decides. Every field has a key of the same meaning in the file
// (see skinKeys()); a file may leave keys out, they keep the values below.
struct SkinDefinition {
    std::string name = "Plain";
    // Windows and dialogs.
    Colour window{240, 240, 240};
    Colour windowText{0, 0, 0};
    // Edit boxes, lists and other places where the user reads or types text.
    Colour base{255, 255, 255};
    Colour alternateBase{245, 245, 245};
    Colour text{0, 0, 0};
    Colour placeholderText{128, 128, 128};
    Colour border{160, 160, 160};
    Colour focus{48, 140, 198};
    Colour highlight{48, 140, 198};
    Colour highlightedText{255, 255, 255};
    Colour accent{48, 140, 198};
    // Push buttons: a vertical gradient from top to bottom.
    Colour buttonTop{252, 252, 252};
    Colour buttonBottom{224, 224, 224};
    Colour buttonHoverTop{255, 255, 255};
    Colour buttonHoverBottom{236, 236, 236};
    Colour buttonPressed{208, 208, 208};
    Colour buttonText{0, 0, 0};
    Colour buttonBorder{160, 160, 160};
    Colour buttonDisabled{232, 232, 232};
    Colour buttonDisabledText{150, 150, 150};
    // Menu bar (vertical gradient), drop-down menus.
    Colour menuBarTop{250, 250, 250};
    Colour menuBarBottom{232, 232, 232};
    Colour menuBarText{0, 0, 0};
    Colour menu{255, 255, 255};
    Colour menuText{0, 0, 0};
    Colour menuSelected{48, 140, 198};
    Colour menuSelectedText{255, 255, 255};
    // Tab widgets.
    Colour tab{228, 228, 228};
    Colour tabSelected{255, 255, 255};
    Colour tabText{60, 60, 60};
    Colour tabSelectedText{0, 0, 0};
    Colour pane{255, 255, 255};
    // Scroll bars.
    Colour scrollTrack{240, 240, 240};
    Colour scrollHandle{192, 192, 192};
    Colour scrollHandleHover{160, 160, 160};
    // Tool tips.
    Colour toolTip{255, 255, 225};
    Colour toolTipText{0, 0, 0};
    // Metrics in pixels.
    int radius = 3;
    int borderWidth = 1;
    int scrollWidth = 12;

    friend bool operator==(const SkinDefinition&, const SkinDefinition&) = default;
};

// Ranges the engine accepts for the metrics.
inline constexpr int maxRadius = 16;
inline constexpr int maxBorderWidth = 4;
inline constexpr int minScrollWidth = 6;
inline constexpr int maxScrollWidth = 24;

enum class ParseError {
    none,
    noData,       // nothing given
    badSignature, // does not start with "VSKN"
    badVersion,   // a version this engine does not know
    badLength,    // the body length does not match the data
    badLine,      // a line that is not key=value, or not UTF-8
    badColour,    // a colour key whose value is not #rrggbb or #aarrggbb
    badMetric,    // a metric out of range or not a number
};

struct ParseResult {
    std::optional<SkinDefinition> skin;
    ParseError error = ParseError::none;
};

ParseResult parseSkin(const void* data, std::size_t length);

// The complete file of a skin, header and body; parseSkin(serializeSkin(s)) gives s back.
std::string serializeSkin(const SkinDefinition& skin);

// "#rrggbb", or "#aarrggbb" when the colour is not opaque.
std::string formatColour(const Colour& colour);
std::optional<Colour> parseColour(std::string_view text);

} // namespace velmora::skin
