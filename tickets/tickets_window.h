#pragma once
// The window 我的彩票: the member enters the tickets bought, each is checked against its draw
// when the past draws arrive, and the honest account puts what was spent and won beside what
// chance alone returns.
#include "app/app_environment.h"
#include "app/app_state.h"
#include "platform/dialogs.h"
#include "tickets/recommended_numbers.h"
#include "tickets/ticket_check.h"
#include "tickets/ticket_entry.h"
#include "tickets/ticket_store.h"
#include "tickets/tickets_controls.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;

namespace velmora::tickets {

// What the window needs from the program, passed in by its owner.
struct TicketsContext {
    const AppState& state;             // the caption's product name and the listed draws
    const AppEnvironment& environment; // the data and documents folders
    Dialogs& dialogs;
    std::function<RecommendationOnShow()> recommendationOnShow;
};

class TicketsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int designedWidth = 860;
    static constexpr int designedHeight = 600;

    // Created hidden; the tickets are read from the data folder at once.
    TicketsWindow(QWidget& owner, TicketsContext context);
    ~TicketsWindow() override;

    const TicketsControls& controls() const { return m_controls; }
    const std::vector<StoredTicket>& tickets() const { return m_tickets; }

    // Checks every ticket whose period is among the listed draws; run after each fetch. The
    // listed draws are the shown game's.
    void checkListedDraws();

    // The game the window shows: its tickets, its entry rules and its account. A new ticket is
    // of this game. The draws listed next are taken to be its draws.
    void setGame(protocol::Game game);
    protocol::Game game() const { return m_game; }

    // The form's and the list's actions.
    void saveEnteredTicket();
    void fillFromRecommendation();
    void deleteSelectedTicket();
    void exportTickets();
    void importTickets();

signals:
    // A ticket won for the first time: the menu item carries a mark until the window is opened.
    void newWinAnnounced();
    void winsSeen();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void connectControls();
    void suggestPeriod();
    void showBetsAndCost();
    void clearProblem();
    void showProblem(const TicketProblem& problem);
    void showTickets();
    void showAccount();
    void showStoreStatus();
    void keepCheck(const CheckOutcome& outcome);
    void addImported(const std::vector<Ticket>& tickets, const ImportedIds& ids);

    TicketsContext m_context;
    TicketsControls m_controls;
    std::unique_ptr<TicketStore> m_store;
    std::vector<StoredTicket> m_tickets;
    QString m_suggestedPeriod;
    protocol::Game m_game = protocol::Game::original;
};

// The menu item's text, and the mark it carries while a win is unseen.
QString ticketsMenuItemText();
void showNewWinMark(QAction& item, bool shown);

} // namespace velmora::tickets
