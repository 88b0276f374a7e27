/*
 * Builds the skin catalogue in memory. lightFamily and darkFamily derive a whole skin from one hue
 * and one saturation, turning HSL triples into opaque colours through hsl. The entry numbered
 * skyBlueSkin is instead the hand-set skyBlue. skinCatalogue walks the light table and then the
 * dark table, numbering from 1, so the order of the rows fixes each skin's number and the corner
 * radius that number gives.
 */
#include "skin/skin_catalogue.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velmora::skin {

namespace {

// Channels are cast to 8 bits without clamping, so callers pass values from 0 to 255; alpha is
// always 255.
Colour rgb(int red, int green, int blue) {
    return Colour{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                  static_cast<std::uint8_t>(blue), 255};
}

// hue in degrees, saturation and lightness from 0 to 1.
Colour hsl(double hue, double saturation, double lightness) {
    // This is the usual HSL to RGB conversion: chroma is widest at lightness 0.5 and zero at 0 or
    // 1. Traced for hsl(210, 1.0, 0.5): chroma is 1, sector is 3.5 and second is 0.5, so g = 0.5
    // and b = 1. With m = 0 the result is rgb(0, 128, 255).
    const double chroma = (1 - std::abs(2 * lightness - 1)) * saturation;
    // This is the hue's 60-degree sector. fmod folds hues of 360 and above back into range, and
    // 360 itself gives sector 0.
    const double sector = std::fmod(hue / 60.0, 6.0);
    const double second = chroma * (1 - std::abs(std::fmod(sector, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (sector < 1)
        r = chroma, g = second;
    else if (sector < 2)
        r = second, g = chroma;
    else if (sector < 3)
        g = chroma, b = second;
    else if (sector < 4)
        g = second, b = chroma;
    else if (sector < 5)
        r = second, b = chroma;
    else
        r = chroma, b = second;
    // m lifts all three channels to reach the requested lightness. The clamp keeps each value
    // between 0 and 1 before it is scaled to 0 to 255 and rounded.
    const double m = lightness - chroma / 2;
    const auto channel = [m](double value) {
        return static_cast<int>(std::lround(std::clamp(value + m, 0.0, 1.0) * 255));
    };
    return rgb(channel(r), channel(g), channel(b));
}

// Skin 4, tuned by eye against the main window.
SkinDefinition skyBlue() {
    SkinDefinition s;
    s.name = "Sky Blue";
    s.window = rgb(0xf3, 0xf8, 0xff);
    s.windowText = rgb(0x1f, 0x3b, 0x57);
    s.base = rgb(0xff, 0xff, 0xff);
    s.alternateBase = rgb(0xf0, 0xf7, 0xff);
    s.text = rgb(0x1f, 0x3b, 0x57);
    s.placeholderText = rgb(0x93, 0xa9, 0xbf);
    s.border = rgb(0xa8, 0xcf, 0xf5);
    s.focus = rgb(0x00, 0x88, 0xff);
    s.highlight = rgb(0x3d, 0x9d, 0xff);
    s.highlightedText = rgb(0xff, 0xff, 0xff);
    s.accent = rgb(0xff, 0x5f, 0xa8);
    s.buttonTop = rgb(0x5a, 0xb0, 0xff);
    s.buttonBottom = rgb(0x1a, 0x8c, 0xff);
    s.buttonHoverTop = rgb(0x78, 0xbf, 0xff);
    s.buttonHoverBottom = rgb(0x34, 0x99, 0xff);
    s.buttonPressed = rgb(0x0a, 0x78, 0xe6);
    s.buttonText = rgb(0xff, 0xff, 0xff);
    s.buttonBorder = rgb(0x1f, 0x80, 0xe0);
    s.buttonDisabled = rgb(0xdb, 0xe9, 0xf7);
    s.buttonDisabledText = rgb(0x7f, 0x9c, 0xb8);
    s.menuBarTop = rgb(0xff, 0xff, 0xff);
    s.menuBarBottom = rgb(0xe4, 0xf1, 0xff);
    s.menuBarText = rgb(0x1f, 0x3b, 0x57);
    s.menu = rgb(0xff, 0xff, 0xff);
    s.menuText = rgb(0x1f, 0x3b, 0x57);
    s.menuSelected = rgb(0xd9, 0xec, 0xff);
    s.menuSelectedText = rgb(0x00, 0x5f, 0xbf);
    s.tab = rgb(0xe3, 0xf0, 0xff);
    s.tabSelected = rgb(0xff, 0xff, 0xff);
    s.tabText = rgb(0x4a, 0x6a, 0x8a);
    s.tabSelectedText = rgb(0x00, 0x76, 0xdd);
    s.pane = rgb(0xff, 0xff, 0xff);
    s.scrollTrack = rgb(0xee, 0xf5, 0xfc);
    s.scrollHandle = rgb(0xb5, 0xd8, 0xfa);
    s.scrollHandleHover = rgb(0x7d, 0xbc, 0xf7);
    s.toolTip = rgb(0xff, 0xf0, 0xf7);
    s.toolTipText = rgb(0x7a, 0x2a, 0x55);
    // The radius of 4 is fixed here and not taken from the numbering formula in skinCatalogue,
    // which would give skin 4 a radius of 2.
    s.radius = 4;
    s.borderWidth = 1;
    s.scrollWidth = 10;
    return s;
}

// A light skin around one hue.
SkinDefinition lightFamily(std::string name, double hue, double saturation, int radius) {
    SkinDefinition s;
    s.name = std::move(name);
    // Light skins keep large areas near white, at lightness 0.92 to 0.97 with reduced saturation.
    // Full saturation is kept for the focus, the highlight and the buttons.
    s.window = hsl(hue, saturation * 0.5, 0.97);
    s.windowText = hsl(hue, saturation * 0.45, 0.2);
    s.base = rgb(255, 255, 255);
    s.alternateBase = hsl(hue, saturation * 0.6, 0.96);
    // Text, menu-bar text, menu text and tooltip text all reuse windowText, so they change
    // together.
    s.text = s.windowText;
    s.placeholderText = hsl(hue, saturation * 0.2, 0.62);
    s.border = hsl(hue, saturation * 0.6, 0.8);
    s.focus = hsl(hue, saturation, 0.45);
    s.highlight = hsl(hue, saturation, 0.55);
    s.highlightedText = rgb(255, 255, 255);
    // The accent sits 150 degrees round the hue wheel, and fmod wraps it: Azure at 205 gets 355.
    s.accent = hsl(std::fmod(hue + 150, 360), saturation, 0.6);
    // The button gradient runs from lightness 0.62 at the top to 0.5 at the bottom. Hover lifts
    // both ends by 0.06, and pressed drops below the bottom.
    s.buttonTop = hsl(hue, saturation, 0.62);
    s.buttonBottom = hsl(hue, saturation, 0.5);
    s.buttonHoverTop = hsl(hue, saturation, 0.68);
    s.buttonHoverBottom = hsl(hue, saturation, 0.56);
    s.buttonPressed = hsl(hue, saturation, 0.44);
    s.buttonText = rgb(255, 255, 255);
    s.buttonBorder = hsl(hue, saturation, 0.42);
    s.buttonDisabled = hsl(hue, saturation * 0.35, 0.9);
    s.buttonDisabledText = hsl(hue, saturation * 0.2, 0.6);
    s.menuBarTop = rgb(255, 255, 255);
    s.menuBarBottom = hsl(hue, saturation * 0.6, 0.93);
    s.menuBarText = s.windowText;
    s.menu = rgb(255, 255, 255);
    s.menuText = s.windowText;
    s.menuSelected = hsl(hue, saturation * 0.8, 0.92);
    s.menuSelectedText = hsl(hue, saturation, 0.3);
    s.tab = hsl(hue, saturation * 0.5, 0.92);
    s.tabSelected = rgb(255, 255, 255);
    s.tabText = hsl(hue, saturation * 0.3, 0.4);
    s.tabSelectedText = hsl(hue, saturation, 0.38);
    s.pane = rgb(255, 255, 255);
    s.scrollTrack = hsl(hue, saturation * 0.4, 0.95);
    s.scrollHandle = hsl(hue, saturation * 0.6, 0.8);
    s.scrollHandleHover = hsl(hue, saturation * 0.7, 0.68);
    s.toolTip = hsl(hue, saturation * 0.5, 0.97);
    s.toolTipText = s.windowText;
    s.radius = radius;
    s.borderWidth = 1;
    s.scrollWidth = 10;
    return s;
}

// A dark skin around one hue.
SkinDefinition darkFamily(std::string name, double hue, double saturation, int radius) {
    SkinDefinition s;
    s.name = std::move(name);
    // Dark skins turn the scheme over. Backgrounds sit at lightness 0.11 to 0.22 with a quarter of
    // the saturation, and the text sits at 0.9.
    s.window = hsl(hue, saturation * 0.25, 0.16);
    s.windowText = hsl(hue, saturation * 0.15, 0.9);
    s.base = hsl(hue, saturation * 0.25, 0.11);
    s.alternateBase = hsl(hue, saturation * 0.25, 0.14);
    s.text = s.windowText;
    s.placeholderText = hsl(hue, saturation * 0.15, 0.5);
    s.border = hsl(hue, saturation * 0.3, 0.3);
    s.focus = hsl(hue, saturation, 0.6);
    s.highlight = hsl(hue, saturation, 0.45);
    s.highlightedText = rgb(255, 255, 255);
    s.accent = hsl(std::fmod(hue + 150, 360), saturation, 0.6);
    // Buttons use 80 percent of the saturation and lightness from 0.3 to 0.48, all below the light
    // skins' steps, under the same white text.
    s.buttonTop = hsl(hue, saturation * 0.8, 0.42);
    s.buttonBottom = hsl(hue, saturation * 0.8, 0.34);
    s.buttonHoverTop = hsl(hue, saturation * 0.8, 0.48);
    s.buttonHoverBottom = hsl(hue, saturation * 0.8, 0.4);
    s.buttonPressed = hsl(hue, saturation * 0.8, 0.3);
    s.buttonText = rgb(255, 255, 255);
    s.buttonBorder = hsl(hue, saturation * 0.8, 0.26);
    s.buttonDisabled = hsl(hue, saturation * 0.2, 0.22);
    s.buttonDisabledText = hsl(hue, saturation * 0.1, 0.45);
    s.menuBarTop = hsl(hue, saturation * 0.25, 0.2);
    s.menuBarBottom = hsl(hue, saturation * 0.25, 0.15);
    s.menuBarText = s.windowText;
    s.menu = hsl(hue, saturation * 0.25, 0.13);
    s.menuText = s.windowText;
    s.menuSelected = hsl(hue, saturation * 0.8, 0.35);
    s.menuSelectedText = rgb(255, 255, 255);
    s.tab = hsl(hue, saturation * 0.25, 0.2);
    s.tabSelected = hsl(hue, saturation * 0.25, 0.12);
    s.tabText = hsl(hue, saturation * 0.15, 0.65);
    s.tabSelectedText = hsl(hue, saturation, 0.75);
    s.pane = hsl(hue, saturation * 0.25, 0.12);
    s.scrollTrack = hsl(hue, saturation * 0.25, 0.13);
    s.scrollHandle = hsl(hue, saturation * 0.3, 0.32);
    s.scrollHandleHover = hsl(hue, saturation * 0.4, 0.42);
    s.toolTip = hsl(hue, saturation * 0.25, 0.22);
    s.toolTipText = s.windowText;
    s.radius = radius;
    s.borderWidth = 1;
    s.scrollWidth = 10;
    return s;
}

// One catalogue row: a hue in degrees and a saturation from 0 to 1, both handed to a family
// builder. Graphite and Charcoal have saturation 0, so every colour they give is grey whatever the
// hue.
struct Family {
    const char* name;
    double hue;
    double saturation;
};

// Light skins first, then dark ones; skin 4 is replaced by the tuned sky blue.
constexpr Family lightFamilies[] = {
    {"Azure", 205, 0.85},    {"Teal", 175, 0.6},   {"Jade", 150, 0.55},  {"Sky Blue", 210, 1.0},
    {"Rose", 340, 0.75},     {"Coral", 10, 0.8},   {"Amber", 38, 0.9},   {"Lime", 90, 0.5},
    {"Lavender", 265, 0.55}, {"Violet", 285, 0.6}, {"Indigo", 235, 0.6}, {"Slate", 215, 0.2},
    {"Graphite", 0, 0.0},    {"Sand", 40, 0.4},    {"Mint", 160, 0.45},  {"Peach", 25, 0.7},
    {"Orchid", 310, 0.55},   {"Ocean", 195, 0.7},  {"Forest", 130, 0.4}, {"Cherry", 355, 0.7},
    {"Steel", 200, 0.3},
};

// The dark rows follow the 21 light ones, so they become skins 22 to 33; the two tables together
// hold skinCount entries.
constexpr Family darkFamilies[] = {
    {"Midnight", 220, 0.5}, {"Dusk", 260, 0.4},  {"Ember", 15, 0.6},   {"Pine", 150, 0.4},
    {"Storm", 205, 0.25},   {"Plum", 300, 0.35}, {"Charcoal", 0, 0.0}, {"Deep Sea", 190, 0.5},
    {"Bronze", 35, 0.45},   {"Wine", 345, 0.45}, {"Moss", 95, 0.3},    {"Cobalt", 225, 0.7},
};

} // namespace

std::vector<SkinDefinition> skinCatalogue() {
    std::vector<SkinDefinition> skins;
    // number counts across both tables, so it is the 1-based skin number, and that skin sits at
    // element number - 1.
    int number = 0;
    for (const Family& family : lightFamilies) {
        ++number;
        // The Sky Blue row only keeps the count, because skyBlue() replaces its values. The other
        // radii cycle with the number: skin 1 gets 3, skin 2 gets 4, skin 3 gets 5 and skin 5 gets
        // 3 again.
        skins.push_back(number == skyBlueSkin ? skyBlue()
                                              : lightFamily(family.name, family.hue,
                                                            family.saturation, 2 + number % 4));
    }
    for (const Family& family : darkFamilies) {
        ++number;
        // The numbering carries on from the light skins, so skin 22 gets a radius of 2 + 22 % 4 =
        // 4.
        skins.push_back(darkFamily(family.name, family.hue, family.saturation, 2 + number % 4));
    }
    return skins;
}

} // namespace velmora::skin
