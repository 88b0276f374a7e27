// The main window's side of 我的彩票: what the window is given, when it checks, the menu mark.
#include "net/qt_text.h"
#include "tickets/tickets_window.h"
#include "ui/main/main_window.h"

#include <QAction>
#include <QLabel>
#include <QTableWidget>

namespace velmora {

namespace {

// The recommendation as the main window shows it: the selected line and the level-one column.
tickets::RecommendationOnShow recommendationOnShow(const MainWindowControls& controls) {
    tickets::RecommendationOnShow shown;
    shown.selectedLine = fromQString(controls.selectedLine->text());
    for (int position = 1; position <= tickets::positionCount; ++position) {
        if (const QTableWidgetItem* item = controls.recommendationGrid->item(position, 2)) {
            shown.levelOne[static_cast<std::size_t>(position - 1)] = fromQString(item->text());
        }
    }
    return shown;
}

} // namespace

void MainWindow::createTicketsWindow() {
    m_ticketsWindow =
        new tickets::TicketsWindow(*this, {m_state, m_environment, *m_dialogs,
                                           [this] { return recommendationOnShow(m_controls); }});
    QAction* item = menuAction(tickets::ticketsMenuItemText());
    connect(m_ticketsWindow, &tickets::TicketsWindow::newWinAnnounced, item,
            [item] { tickets::showNewWinMark(*item, true); });
    connect(m_ticketsWindow, &tickets::TicketsWindow::winsSeen, item,
            [item] { tickets::showNewWinMark(*item, false); });
}

void MainWindow::openTicketsWindow() {
    tickets::TicketsWindow* window = ticketsWindow();
    window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace velmora
