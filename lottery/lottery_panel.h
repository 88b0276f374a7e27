#pragma once
// The lottery side of the main window: grid, past draws, library selector, start-up sequence,
// update check. It binds the controls it is handed (LotteryControls) to the lottery logic,
// reaching the program through the AppContext it is handed.
//
// Every routine that fetches or fills runs as one job of a SerialRunner: a call that arrives
// while another job runs (handed over by the account worker, or delivered by the event loop
// of a blocking fetch or a message box) runs right after it. User input is held back while a
// job runs, so a library chosen during a fill is fetched once the fill is done.
//
// A fetch given up (the window closes while it waits) ends its job there: nothing that would
// have followed the reply is shown, and the jobs waiting behind it are dropped.
#include "lottery/lottery_controls.h"
#include "lottery/recommendation_grid.h"
#include "platform/serial_runner.h"
#include "protocol/encoding.h"
#include "protocol/game.h"
#include "protocol/past_draw_reply.h"

#include <QObject>

#include <optional>
#include <vector>

namespace velmora {

class AppContext;
struct RecommendationReply;

class LotteryPanel : public QObject {
    Q_OBJECT

public:
    // Owned by `owner`; `windowControls` are the showing window's, already created, and outlive
    // the panel.
    LotteryPanel(QObject& owner, AppContext& context, const LotteryControls& windowControls);

    // Creation: the grid's look and header texts.
    void setUpGrid();
    // The start-up data sequence, once, at the first tick of 初始化时钟.
    void runStartupSequence();
    void checkForUpdate();
    // Menu "检查更新".
    void checkForUpdateFromMenu();

    // Routines other windows call, on the GUI thread.
    void fetchPastDraws(const Text& account, const Text& password, const Text& library);
    void fillLibrarySelector();
    void resetGrid();
    void showNoRecommendation();

    // The arrival-to-screen steps of the two lottery requests, without their fetch and box.
    // Fills the grid and the three labels from a reply text; true when it held a recommendation.
    bool showRecommendation(const Text& replyText);
    // Keeps the reply's draws and, when there are any, lists them and their count.
    void showPastDraws(const Text& replyText);
    // The same for a v2 recommendation body of the current game; false when it holds none.
    bool showGameRecommendation(const Bytes& replyBody);

    // The notes of the listed draws, beside AppState's drawPeriods and drawDigits.
    const std::vector<std::optional<Text>>& drawNotes() const { return m_drawNotes; }
    bool busy() const { return m_jobs.busy(); }
    // The member chose the game the windows show (玩法选择): its draws, libraries and last result
    // are fetched, the grid starts over.
    void chooseGame(protocol::Game game);
    // The window closes: the running fetch is given up and the waiting jobs dropped.
    void giveUp();

signals:
    // Every recommendation reply body, as received (UTF-8, not decoded), with the library it
    // was asked for.
    void recommendationReceived(const velmora::Text& replyBody, int library);
    // drawPeriods and drawDigits were replaced by a fetch (emptied when it brought no draws).
    void pastDrawsChanged();
    // The windows show this game from now on (a choice, a start, or a fall-back).
    void gameShown(velmora::protocol::Game game);
    // Every v2 recommendation reply body, as received, with its game and library.
    void gameRecommendationReceived(const velmora::Bytes& replyBody, velmora::protocol::Game game,
                                    int library);

private:
    const LotteryControls& controls() const { return m_controls; }
    void onRecommendClicked();
    void onLibraryChosen(int index);
    void startupSequence();
    void colourGridLevels();
    void resetGridNow();
    // Each false when its fetch was given up, and the job goes no further.
    bool discoverHost();
    bool updateCheck();
    bool pastDraws(const Text& account, const Text& password, const Text& library);
    void showPastDrawList(const std::vector<PastDraw>& draws);
    void librarySelectorItems();
    bool requestRecommendation();
    void applyRecommendation(const RecommendationReply& reply);
    Text selectedLibrary() const;
    // The current game, through protocol version 2 (lottery_panel_game.cpp). Each false when its
    // fetch was given up.
    bool showsCurrentGame() const;
    bool startCurrentGame();
    bool askForVersionTwo(bool& served);
    void fallBackToOriginalGame();
    bool switchGame(protocol::Game game);
    bool gameDraws(int library);
    void gameLibrarySelectorItems();
    bool gameRecommendation();
    bool gameLastResult();
    int chosenLibrary() const;
    // Spaces the numbers of the grid, the labels and the list for the game shown.
    void fitNumbers();

    AppContext& m_context;
    const LotteryControls m_controls;
    RecommendationGrid m_grid;
    SerialRunner m_jobs;
    std::vector<std::optional<Text>> m_drawNotes;
    std::vector<int> m_gameLibraries; // what the v2 games reply offers for the current game
};

} // namespace velmora
