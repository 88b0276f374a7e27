#pragma once
// The tutorial overlay's rules: which page sequence shows, and what each click on it does.
#include <string_view>

namespace velmora {

enum class OverlaySequence { intro, usageGuide, walletGuide };

enum class OverlayPage {
    introPage1,
    introPage2,
    introPage3,
    guidePage1,
    guidePage2,
    guidePage3,
    guidePage4,
    guidePage5,
};

// The picture's name, e.g. "guidePage4".
std::string_view overlayPageName(OverlayPage page);

struct OverlayStep {
    enum class Action {
        none,               // no entry for this count: the overlay is already closed
        showPage,           // show `page`
        close,              // close the overlay
        closeThenAsk,       // close, then ask whether to start the usage guide
        closeThenShowWallet // close, then make the wallet window visible
    };
    Action action = Action::none;
    OverlayPage page = OverlayPage::introPage1; // meaningful for showPage only
    bool operator==(const OverlayStep&) const = default;
};

class TutorialOverlay {
public:
    // The overlay starts with the intro at its first page and no clicks.
    TutorialOverlay() = default;

    // Restarts the count for `sequence` and returns the page it opens with.
    OverlayPage start(OverlaySequence sequence);
    // Counts one click and returns what the new count asks for.
    OverlayStep click();

    OverlaySequence sequence() const { return m_sequence; }
    int clicks() const { return m_clicks; }

    static OverlayPage firstPage(OverlaySequence sequence);

private:
    OverlaySequence m_sequence = OverlaySequence::intro;
    int m_clicks = 0;
};

} // namespace velmora
