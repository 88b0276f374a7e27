/*
 * Tests TutorialOverlay's three click sequences: which page each click shows, which closing action
 * ends a sequence, and that clicks after the end do nothing. clickThrough turns each OverlayStep
 * into a word, so a whole run compares as one vector. Starting a sequence resets the click count
 * and begins at that sequence's first page, even part-way through another sequence or the same
 * one.
 */
#include "ui/main/tutorial_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using Action = OverlayStep::Action;

// Each click of a sequence written as a word: the page shown, or the closing action.
std::vector<std::string> clickThrough(TutorialOverlay& overlay, int clicks) {
    std::vector<std::string> steps;
    for (int i = 0; i < clicks; ++i) {
        // Every call counts as a click, even one that does nothing, so clicks() reaches 6 after
        // runs that end in "-".
        const OverlayStep step = overlay.click();
        switch (step.action) {
        case Action::showPage:
            steps.emplace_back(overlayPageName(step.page));
            break;
        case Action::close:
            steps.emplace_back("close");
            break;
        case Action::closeThenAsk:
            steps.emplace_back("close+ask");
            break;
        case Action::closeThenShowWallet:
            steps.emplace_back("close+wallet");
            break;
        // A sequence that has already closed answers each further click with none.
        case Action::none:
            steps.emplace_back("-");
            break;
        }
    }
    return steps;
}

using Steps = std::vector<std::string>;

TEST(TutorialOverlay, StartsWithTheIntroAtItsFirstPage) {
    const TutorialOverlay overlay;
    EXPECT_EQ(overlay.sequence(), OverlaySequence::intro);
    EXPECT_EQ(overlay.clicks(), 0);
    EXPECT_EQ(TutorialOverlay::firstPage(overlay.sequence()), OverlayPage::introPage1);
}

TEST(TutorialOverlay, ClickTablesOfTheThreeSequences) {
    struct Case {
        OverlaySequence sequence;
        const char* firstPage;
        Steps steps;
    };
    // Each sequence gets six clicks, more than it has pages, so the table also fixes that clicks
    // past the close do nothing.
    const Case cases[] = {
        {OverlaySequence::intro,
         "introPage1",
         {"introPage2", "introPage3", "close+ask", "-", "-", "-"}},
        {OverlaySequence::usageGuide,
         "guidePage1",
         {"guidePage2", "guidePage3", "guidePage4", "guidePage5", "close", "-"}},
        {OverlaySequence::walletGuide,
         "guidePage4",
         {"guidePage5", "close+wallet", "-", "-", "-", "-"}},
    };
    for (const Case& c : cases) {
        TutorialOverlay overlay;
        // start returns the page it shows first, so that page comes from start and not from a
        // click.
        EXPECT_EQ(overlayPageName(overlay.start(c.sequence)), c.firstPage);
        EXPECT_EQ(overlay.sequence(), c.sequence);
        EXPECT_EQ(clickThrough(overlay, 6), c.steps) << c.firstPage;
        EXPECT_EQ(overlay.clicks(), 6);
    }
}

TEST(TutorialOverlay, StartingAGuideReplacesTheShowingSequenceAndRestartsTheCount) {
    TutorialOverlay overlay;
    EXPECT_EQ(clickThrough(overlay, 1), Steps{"introPage2"});
    EXPECT_EQ(overlay.start(OverlaySequence::walletGuide), OverlayPage::guidePage4);
    EXPECT_EQ(overlay.clicks(), 0);
    // The wallet guide starts at guidePage4 and, after two clicks, ends with close+wallet rather
    // than the usage guide's plain close.
    EXPECT_EQ(clickThrough(overlay, 2), (Steps{"guidePage5", "close+wallet"}));

    // The same guide started again mid-way begins at its first page again.
    overlay.start(OverlaySequence::usageGuide);
    // Three clicks leave the usage guide at guidePage4, part-way through.
    clickThrough(overlay, 3);
    EXPECT_EQ(overlay.start(OverlaySequence::usageGuide), OverlayPage::guidePage1);
    EXPECT_EQ(clickThrough(overlay, 1), Steps{"guidePage2"});
}

} // namespace
} // namespace velmora
