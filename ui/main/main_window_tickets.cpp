// The main window's side of 我的彩票: what the window is given, when it checks, the menu mark.
#include "net/qt_text.h"
#include "tickets/stored_tickets_check.h"
#include "tickets/tickets_texts.h"
#include "tickets/tickets_window.h"
#include "ui/main/main_window.h"

#include <QAction>
#include <QDir>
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

// The file the window's store keeps the tickets in; empty without a data folder (the window then
// keeps them in memory, so there is nothing to check before it is built).
std::filesystem::path ticketsStoreFile(const AppEnvironment& environment) {
    if (environment.dataFolder.isEmpty()) {
        return {};
    }
    return std::filesystem::path(
        QDir(environment.dataFolder).filePath(QStringLiteral("tickets.db")).toStdString());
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
    // What the store alone announced before the window was built is its news now; a check the
    // store could not keep is made again by the window itself.
    if (!m_unseenWinsText.isEmpty()) {
        m_ticketsWindow->controls().statusLine->setText(m_unseenWinsText);
        m_unseenWinsText.clear();
    }
    m_ticketsWindow->checkListedDraws();
}

void MainWindow::openTicketsWindow() {
    tickets::TicketsWindow* window = ticketsWindow();
    window->showNormal();
    window->raise();
    window->activateWindow();
}

void MainWindow::checkTickets() {
    if (m_ticketsWindow != nullptr) {
        m_ticketsWindow->checkListedDraws();
        return;
    }
    const tickets::StoredTicketsCheck check = tickets::checkStoredTickets(
        ticketsStoreFile(m_environment), tickets::drawsOf(m_state.drawPeriods, m_state.drawDigits));
    if (check.newlyWon.empty()) {
        return;
    }
    std::vector<const tickets::StoredTicket*> won;
    for (const tickets::StoredTicket& stored : check.newlyWon) {
        won.push_back(&stored);
    }
    m_unseenWinsText = tickets::newWinsText(won);
    tickets::showNewWinMark(*menuAction(tickets::ticketsMenuItemText()), true);
}

} // namespace velmora
