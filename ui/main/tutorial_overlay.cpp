/*
 * Holds the tutorial overlay's rules as data. Each sequence has a first page and a five-entry
 * table saying what clicks 1 to 5 do. TutorialOverlay::start sets the sequence, zeroes the count
 * and returns the first page, and each click then advances the count and reads that count's entry.
 * For the intro, start gives introPage1, click 1 shows introPage2, click 2 shows introPage3, and
 * click 3 closes the overlay and asks about the usage guide. overlayPageName gives the picture
 * name that the main window loads for a page.
 */
#include "ui/main/tutorial_overlay.h"

#include <array>
#include <cstddef>

namespace velmora {

namespace {

using Action = OverlayStep::Action;

OverlayStep show(OverlayPage page) {
    return {Action::showPage, page};
}
// A default OverlayStep has Action::none, the answer for any click with no entry.
constexpr OverlayStep noStep{};

// Steps for the click counts 1 to 5 of each sequence.
using ClickTable = std::array<OverlayStep, 5>;

const ClickTable& clickTable(OverlaySequence sequence) {
    // The intro's clicks 4 and 5 are never reached in practice, because click 3 closes the
    // overlay.
    static const ClickTable intro{show(OverlayPage::introPage2), show(OverlayPage::introPage3),
                                  OverlayStep{Action::closeThenAsk}, noStep, noStep};
    // The usage guide opens at guidePage1, so clicks 1 to 4 show pages 2 to 5, and click 5 closes.
    static const ClickTable usageGuide{show(OverlayPage::guidePage2), show(OverlayPage::guidePage3),
                                       show(OverlayPage::guidePage4), show(OverlayPage::guidePage5),
                                       OverlayStep{Action::close}};
    // The wallet guide opens at guidePage4 (see firstPage), so it reuses the last two usage-guide
    // pictures.
    static const ClickTable walletGuide{show(OverlayPage::guidePage5),
                                        OverlayStep{Action::closeThenShowWallet}, noStep, noStep,
                                        noStep};
    // Intro, and any value outside the enum, falls out of the switch and gets the intro table.
    switch (sequence) {
    case OverlaySequence::usageGuide:
        return usageGuide;
    case OverlaySequence::walletGuide:
        return walletGuide;
    case OverlaySequence::intro:
        break;
    }
    return intro;
}

} // namespace

std::string_view overlayPageName(OverlayPage page) {
    // Indexed by the enum's value, so the order and count (eight) must match OverlayPage's
    // declaration order.
    static constexpr std::array<std::string_view, 8> names{"introPage1", "introPage2", "introPage3",
                                                           "guidePage1", "guidePage2", "guidePage3",
                                                           "guidePage4", "guidePage5"};
    return names[static_cast<std::size_t>(page)];
}

OverlayPage TutorialOverlay::firstPage(OverlaySequence sequence) {
    switch (sequence) {
    case OverlaySequence::usageGuide:
        return OverlayPage::guidePage1;
    case OverlaySequence::walletGuide:
        return OverlayPage::guidePage4;
    case OverlaySequence::intro:
        break;
    }
    return OverlayPage::introPage1;
}

OverlayPage TutorialOverlay::start(OverlaySequence sequence) {
    m_sequence = sequence;
    m_clicks = 0;
    return firstPage(sequence);
}

OverlayStep TutorialOverlay::click() {
    ++m_clicks;
    const ClickTable& table = clickTable(m_sequence);
    // Clicks past the fifth return noStep. The count keeps rising, but it is only compared, never
    // used as an index here.
    if (m_clicks > static_cast<int>(table.size())) {
        return noStep;
    }
    // Click count 1 reads index 0.
    return table[static_cast<std::size_t>(m_clicks - 1)];
}

} // namespace velmora
