#include "ui/main/window_geometry.h"

namespace velmora {

int centredLeft(int screenWidth, int windowWidth) {
    // Integer division truncates toward zero, which is the rounding of the whole difference.
    return (screenWidth - windowWidth) / 2;
}

int fittedWindowHeight(int footerTop, int footerHeight, int windowHeight, int clientHeight) {
    const int nonClientHeight = windowHeight - clientHeight;
    return footerTop + footerHeight + nonClientHeight;
}

PixelSize tutorialOverlaySize(int clientWidth, int clientHeight, int footerHeight) {
    return {clientWidth, clientHeight - footerHeight + 1};
}

} // namespace velmora
