// The layout arithmetic of the login window with a real frame around the client area.
#include "account/account_layout.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace account_layout;

TEST(AccountLayout, LoginModeRowsFromTheDesignedPlaces) {
    const int checkRow = belowRow(96, 32, rowGap);
    EXPECT_EQ(checkRow, 136);
    const int confirm = belowRow(checkRow, 24, rowGap);
    EXPECT_EQ(confirm, 168);
    EXPECT_EQ(confirm + footerOffset, 248);
    EXPECT_EQ(belowRow(144, 32, changeModeGap), 192);
}

TEST(AccountLayout, ClientEndsTwoPixelsAboveTheFooterAndTheWindowIsCentred) {
    // A 30-pixel caption and 4-pixel borders: frame height 38.
    const WindowFit login = fitToFooter(248, 24, 391 + 38, 391, 1080);
    EXPECT_EQ(login.clientHeight, 270);
    EXPECT_EQ(login.windowHeight, 308);
    EXPECT_EQ(login.windowTop, 540 - 154);
    const WindowFit change = fitToFooter(272, 24, 308, 270, 768);
    EXPECT_EQ(change.clientHeight, 294);
    EXPECT_EQ(change.windowHeight, 332);
    EXPECT_EQ(change.windowTop, 384 - 166);
    // Integer halves, each rounded down on its own.
    const WindowFit odd = fitToFooter(248, 24, 271, 270, 601);
    EXPECT_EQ(odd.windowHeight, 271);
    EXPECT_EQ(odd.windowTop, 300 - 135);
}

} // namespace
} // namespace velmora
