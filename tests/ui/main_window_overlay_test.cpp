/*
 * Drives the tutorial overlay by left-clicking its transparent label and reading which picture it
 * shows next. OverlayFixture shows and activates the window, so each test starts with the intro
 * overlay up on introPage1. click() returns the next page name, or an empty string equal to closed
 * once the overlay is down. The tests fix the page order of the intro, usage and wallet sequences,
 * when the question box appears, and how a yes or no answer, set in advance through
 * dialogs->answers, decides the window width and what follows.
 */
#include "main_window_fixture.h"

#include "ui/common/overlay_picture.h"
#include "ui/main/window_geometry.h"
#include "wallet/wallet_window.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::RecordedBox;

// The main window after start-up, shown and active, with the intro overlay up.
struct OverlayFixture : testing::MainWindowFixture {
    // The result of showActive is not checked here; the first test asserts overlayShowing instead.
    OverlayFixture() { showActive(); }

    OverlayPicture* picture() const {
        return control<OverlayPicture>(QStringLiteral("教程图片框"));
    }
    // Both the picture and the click label must be visible; if either is hidden the overlay counts
    // as closed.
    bool overlayShowing() const {
        return picture()->isVisible() &&
               control<QWidget>(QStringLiteral("教程透明标签"))->isVisible();
    }
    // Left-clicks the overlay and returns the picture it shows then ("" once closed).
    QString click() const {
        QTest::mouseClick(control<QWidget>(QStringLiteral("教程透明标签")), Qt::LeftButton);
        // Returns an empty QString once the overlay is down, which compares equal to closed.
        return overlayShowing() ? picture()->pictureName() : QString();
    }
    QStringList clicks(int count) const {
        QStringList pages;
        for (int i = 0; i < count; ++i) {
            pages << click();
        }
        return pages;
    }
    bool centred() const {
        // Compares against centredLeft for the current screen and window widths.
        return window->pos().x() == centredLeft(screenWidth(), window->width());
    }
};

const QString closed;

// Three clicks run intro pages 2 and 3, then close the intro and ask the question; yes moves
// straight on to guidePage1.
TEST(TutorialOverlayWindow, IntroLeadsThroughItsPagesThenAsksAndYesStartsTheUsageGuide) {
    OverlayFixture fixture;
    ASSERT_TRUE(fixture.overlayShowing());
    EXPECT_EQ(fixture.picture()->pictureName(), QStringLiteral("introPage1"));
    fixture.dialogs->answers = {true};
    bool closedWhileAsking = false;
    int widthWhileAsking = 0;
    // Read at the moment the question appears: the overlay must already be closed and the window
    // back at 1093.
    fixture.dialogs->onBox = [&](const RecordedBox&) {
        closedWhileAsking = !fixture.overlayShowing();
        widthWhileAsking = fixture.window->width();
    };

    EXPECT_EQ(fixture.clicks(2),
              (QStringList{QStringLiteral("introPage2"), QStringLiteral("introPage3")}));
    // The first two clicks ask nothing; only the third brings the question.
    EXPECT_TRUE(fixture.dialogs->boxes.empty());
    EXPECT_EQ(fixture.click(), QStringLiteral("guidePage1"));

    ASSERT_EQ(fixture.dialogs->boxes.size(), 1u);
    const RecordedBox& box = fixture.dialogs->boxes.front();
    EXPECT_EQ(box.icon, DialogIcon::question);
    EXPECT_EQ(box.buttons, DialogButtons::yesNo);
    EXPECT_EQ(box.title, QStringLiteral("使用说明"));
    EXPECT_EQ(box.text,
              QStringLiteral(
                  "为了更好的使用本软件，建议您在使用之前查看软件的使用说明。请问是否现在了解？"));
    EXPECT_TRUE(closedWhileAsking);
    EXPECT_EQ(widthWhileAsking, 1093);
    EXPECT_EQ(fixture.window->tutorialOverlay().sequence(), OverlaySequence::usageGuide);
    // The usage guide starts with a zero click count and the window narrowed to 849.
    EXPECT_EQ(fixture.window->tutorialOverlay().clicks(), 0);
    EXPECT_EQ(fixture.window->width(), 849);
}

// With no, the third click leaves the overlay closed, the window at 1093 and centred, and 超文本浏览框1
// visible.
TEST(TutorialOverlayWindow, NoToTheQuestionLeavesTheOverlayClosedAndTheWindowAtItsDesignedWidth) {
    OverlayFixture fixture;
    fixture.dialogs->answers = {false};
    EXPECT_EQ(fixture.clicks(3),
              (QStringList{QStringLiteral("introPage2"), QStringLiteral("introPage3"), closed}));
    EXPECT_EQ(fixture.dialogs->boxes.size(), 1u);
    EXPECT_EQ(fixture.window->width(), 1093);
    EXPECT_TRUE(fixture.waitFor([&] { return fixture.centred(); }));
    EXPECT_TRUE(fixture.control<QWidget>(QStringLiteral("超文本浏览框1"))->isVisible());
}

// After guidePage1, five clicks run pages 2 to 5 and then close; this sequence asks nothing and
// leaves the wallet window unshown.
TEST(TutorialOverlayWindow, UsageGuideShowsFivePagesAndClosesWithoutAsking) {
    OverlayFixture fixture;
    fixture.window->menuAction(QStringLiteral("使用说明"))->trigger();
    EXPECT_EQ(fixture.clicks(5),
              (QStringList{QStringLiteral("guidePage2"), QStringLiteral("guidePage3"),
                           QStringLiteral("guidePage4"), QStringLiteral("guidePage5"), closed}));
    EXPECT_TRUE(fixture.dialogs->boxes.empty());
    EXPECT_EQ(fixture.window->width(), 1093);
    EXPECT_TRUE(fixture.waitFor([&] { return fixture.centred(); }));
    EXPECT_FALSE(fixture.window->walletWindow()->isVisible());
}

// The wallet guide starts on guidePage4; the wallet window opens only with the click that closes
// the overlay, not on guidePage5.
TEST(TutorialOverlayWindow, WalletGuideShowsTwoPagesThenTheWallet) {
    OverlayFixture fixture;
    fixture.window->menuAction(QStringLiteral("查看收益并提取现金"))->trigger();
    EXPECT_EQ(fixture.picture()->pictureName(), QStringLiteral("guidePage4"));
    EXPECT_EQ(fixture.click(), QStringLiteral("guidePage5"));
    EXPECT_FALSE(fixture.window->walletWindow()->isVisible());
    EXPECT_EQ(fixture.click(), closed);
    EXPECT_TRUE(fixture.window->walletWindow()->isVisible());
    EXPECT_EQ(fixture.window->width(), 1093);
    EXPECT_TRUE(fixture.dialogs->boxes.empty());
}

// Triggering the wallet guide while introPage2 shows replaces the intro sequence: two clicks
// finish the guide, and the intro's third-click question never comes.
TEST(TutorialOverlayWindow, AGuideStartedWhileTheIntroShowsRestartsTheCount) {
    OverlayFixture fixture;
    EXPECT_EQ(fixture.click(), QStringLiteral("introPage2"));
    fixture.window->menuAction(QStringLiteral("查看收益并提取现金"))->trigger();
    EXPECT_EQ(fixture.clicks(2), (QStringList{QStringLiteral("guidePage5"), closed}));
    EXPECT_TRUE(fixture.dialogs->boxes.empty()); // the intro's question never comes
}

// A right click neither advances the page nor adds to the click count.
TEST(TutorialOverlayWindow, OnlyTheLeftButtonCounts) {
    OverlayFixture fixture;
    QTest::mouseClick(fixture.control<QWidget>(QStringLiteral("教程透明标签")), Qt::RightButton);
    EXPECT_EQ(fixture.window->tutorialOverlay().clicks(), 0);
    EXPECT_EQ(fixture.picture()->pictureName(), QStringLiteral("introPage1"));
}

} // namespace
} // namespace velmora
