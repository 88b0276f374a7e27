#pragma once
// The start window: recommendation grid, past draws, last-result view, menus and the
// tutorial overlay. It owns the account and wallet windows and the Dialogs seam, and is the
// AppContext the feature windows are handed: the one place where they are put together.
#include "app/app_context.h"
#include "protocol/game.h"
#include "ui/main/main_window_controls.h"
#include "ui/main/tutorial_overlay.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QTimer;

namespace velmora {

class AccountWindow;
enum class AccountMode;
class LotteryPanel;
class RecordWindow;
class TrendWindow;
class WalletWindow;
namespace tickets {
class TicketsWindow;
}

class MainWindow : public QMainWindow, public AppContext {
    Q_OBJECT

public:
    // Designed geometry of the window.
    static constexpr int designedLeft = 50;
    static constexpr int designedTop = 50;
    static constexpr int designedWidth = 1093;
    static constexpr int designedHeight = 521;
    // The designed height is that of a Windows frame whose caption, menu bar and borders take
    // 54 pixels; the client area (below the menu bar) starts 467 pixels high, one pixel short
    // of the footer's lower edge, so the overlay ends where the footer begins.
    static constexpr int designedClientHeight = 467;
    static constexpr int overlayWidth = 849;
    static constexpr int initTimerPeriodMs = 6000;

    // `dialogs` may be null: the real message boxes are used then.
    MainWindow(AppState& state, AppEnvironment environment,
               std::unique_ptr<Dialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppState& state() override { return m_state; }
    const AppEnvironment& environment() const override { return m_environment; }
    Dialogs& dialogs() override { return *m_dialogs; }
    AccountWindow* accountWindow() const { return m_accountWindow; }
    // The wallet and the analysis windows are hidden at start and built on first use (opened,
    // fed a recommendation or a past-draw fetch), so the first frame does not wait for them.
    WalletWindow* walletWindow();
    RecordWindow* recordWindow();
    TrendWindow* trendWindow();
    tickets::TicketsWindow* ticketsWindow();
    QTimer* initTimer() const { return m_initTimer; }
    const MainWindowControls& controls() const { return m_controls; }
    LotteryPanel* lottery() const { return m_lottery; }

    // The client area: the window below its menu bar, in window coordinates.
    QRect clientArea() const;
    // A menu item by its text, e.g. "关于我们".
    QAction* menuAction(const QString& text) const;
    const TutorialOverlay& tutorialOverlay() const { return m_overlay; }
    // Shows the overlay at the sequence's first page, the window narrowed to 849 pixels.
    void startGuide(OverlaySequence sequence);

    // Lottery routines other windows call (GUI thread only), carried out by the LotteryPanel.
    void fetchPastDraws(const Text& account, const Text& password, const Text& library) override;
    void fillLibrarySelector() override;
    void resetGrid() override;
    void showNoRecommendation() override;
    // The login window's boxes, for the wallet.
    Text typedAccount() const override;
    Text typedPassword() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onMainWindowCreated();
    // Creation hand-over points, filled by the features they belong to.
    void createControls();
    void createMenus();
    void createAnalysisMenu();
    void connectAnalysisWindows();
    void noteFirstSightings();
    void createTrendWindow();
    void sizeTutorialOverlay();
    // The game the windows show (main_window_game.cpp).
    void readRememberedGame();
    void createGameChoice();
    void onGameChosen(int index);
    void handGameToWindows(protocol::Game game);
    void handGameToNewWindows();
    // Tick handler of 初始化时钟: stops it, then has the lottery run the start-up sequence once.
    void runStartupSequence();

    // Window events.
    void onSizeChanged();
    void onFirstActivated();
    // Menu items and the footer.
    void openHomePage();
    void openPredictionPage();
    void openTrendWindow();
    void showAboutBox();
    void logoutFromMenu();
    void openPredictionRecord();
    void prepareAccount(AccountMode mode);
    // 我的彩票: built when its menu item opens it; after every past-draw fetch its tickets are
    // checked, through the store alone until the window is built.
    void createTicketsWindow();
    void openTicketsWindow();
    void checkTickets();
    // The tutorial overlay.
    void onOverlayPressed();
    void showOverlayPage(OverlayPage page);
    void showOverlay();
    void closeOverlay();
    void askForUsageGuide();

    AppState& m_state;
    AppEnvironment m_environment;
    std::unique_ptr<Dialogs> m_dialogs;
    MainWindowControls m_controls;
    QTimer* m_initTimer = nullptr;
    LotteryPanel* m_lottery = nullptr;
    AccountWindow* m_accountWindow = nullptr;
    WalletWindow* m_walletWindow = nullptr;
    AppIdentity m_walletIdentity; // the wallet keeps the identity of the start, not a later host's
    RecordWindow* m_recordWindow = nullptr;
    TrendWindow* m_trendWindow = nullptr;
    tickets::TicketsWindow* m_ticketsWindow = nullptr;
    QString m_unseenWinsText; // what a check of the store alone announced, for the window's status
    TutorialOverlay m_overlay;
    bool m_activatedBefore = false;
};

} // namespace velmora
