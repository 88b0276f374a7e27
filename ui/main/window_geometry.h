#pragma once
// Arithmetic of the main window's placement. The client area is the part of the window below its
// menu bar (the central widget); heights here are in that sense.

namespace velmora {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Left edge that centres a window horizontally: screen width / 2 - window width / 2, the
// difference truncated toward zero (a 1366 screen and an 849 window give 258, not 259).
int centredLeft(int screenWidth, int windowWidth);

// Window height at which the client area ends at the footer's lower edge.
int fittedWindowHeight(int footerTop, int footerHeight, int windowHeight, int clientHeight);

// The tutorial overlay box: as wide as the client area, its height the client height less the
// footer's height plus 1, so it stops where the footer begins.
PixelSize tutorialOverlaySize(int clientWidth, int clientHeight, int footerHeight);

} // namespace velmora
