#include "ui/main/window_geometry.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct CentringCase {
    int screenWidth;
    int windowWidth;
    int left;
};

TEST(WindowGeometry, CentresHorizontallyTruncatingTheWholeDifferenceTowardZero) {
    const CentringCase cases[] = {
        {1366, 849, 258},  // 683 - 424.5 = 258.5; halving each width first would give 259
        {1366, 1093, 136}, // 136.5
        {1920, 1093, 413}, {1024, 1024, 0}, {800, 849, -24}, // -24.5: toward zero, not down to -25
        {800, 1093, -146},
    };
    for (const CentringCase& c : cases) {
        EXPECT_EQ(centredLeft(c.screenWidth, c.windowWidth), c.left)
            << c.screenWidth << " / " << c.windowWidth;
    }
}

TEST(WindowGeometry, FittedHeightEndsTheClientAreaAtTheFootersLowerEdge) {
    // A menu bar of 24 pixels: the window is 24 pixels taller than its client area.
    EXPECT_EQ(fittedWindowHeight(436, 32, 521, 497), 436 + 32 + 24);
    // Already fitted: unchanged.
    EXPECT_EQ(fittedWindowHeight(436, 32, 492, 468), 492);
}

TEST(WindowGeometry, OverlayStopsWhereTheFooterBegins) {
    EXPECT_EQ(tutorialOverlaySize(849, 467, 32), (PixelSize{849, 436}));
    EXPECT_EQ(tutorialOverlaySize(849, 468, 32), (PixelSize{849, 437}));
}

} // namespace
} // namespace velmora
