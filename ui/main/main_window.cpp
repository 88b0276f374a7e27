#include "ui/main/main_window.h"

#include "account/account_window.h"
#include "lottery/lottery_panel.h"
#include "net/qt_text.h"
#include "ui/common/design_fonts.h"
#include "ui/common/skin_loader.h"
#include "ui/main/window_geometry.h"
#include "wallet/wallet_window.h"

#include <QLabel>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

namespace velmora {

MainWindow::MainWindow(AppState& state, AppEnvironment environment,
                       std::unique_ptr<Dialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_environment(std::move(environment)),
      m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>(this)) {
    // Fonts and skin come before any control is made: each control is then made with its
    // installed face and polished once, in the skin, instead of again when the skin arrives.
    resolveDesignFaces();
    applySkin(4, m_environment);
    setObjectName(QStringLiteral("MainWindow"));
    setGeometry(designedLeft, designedTop, designedWidth, designedHeight);
    m_initTimer = new QTimer(this);
    m_initTimer->setObjectName(QStringLiteral("初始化时钟"));
    connect(m_initTimer, &QTimer::timeout, this, &MainWindow::runStartupSequence);
    readRememberedGame();
    createControls();
    createMenus();
    // The game choice's notice is one of the controls the panel is handed.
    createGameChoice();
    m_lottery = new LotteryPanel(*this, *this, lotteryControls(m_controls));
    connect(m_lottery, &LotteryPanel::gameShown, this, &MainWindow::handGameToWindows);
    // The designed height counts a Windows frame; here the menu bar is all there is above the
    // client area, so the window is sized to give the client area its designed height.
    resize(width(), designedClientHeight + (height() - clientArea().height()));
    onMainWindowCreated();
}

MainWindow::~MainWindow() = default;

void MainWindow::onMainWindowCreated() {
    const Text homeHost = m_environment.homeHost;
    m_state.identity = initialAppIdentity(homeHost);
    const AppIdentity& identity = m_state.identity;
    setWindowTitle(toQString(identity.productName + "v" + identity.appVersion));
    m_state.savedWindowWidth = width();
    resize(overlayWidth, height());
    sizeTutorialOverlay();
    m_state.login.setLoggedOut();
    m_lottery->setUpGrid();
    m_accountWindow = new AccountWindow(*this, *this);
    m_walletIdentity = identity;
    connectAnalysisWindows();
    m_accountWindow->prepareAccountWindow(AccountMode::startup, identity.productName,
                                          identity.appCode, identity.siteBase);
    m_initTimer->start(initTimerPeriodMs);
}

WalletWindow* MainWindow::walletWindow() {
    if (m_walletWindow == nullptr) {
        m_walletWindow = new WalletWindow(*this, *this);
        m_walletWindow->initWallet(m_walletIdentity.productName, m_walletIdentity.appCode,
                                   m_walletIdentity.siteBase);
    }
    return m_walletWindow;
}

void MainWindow::runStartupSequence() {
    m_initTimer->stop();
    m_lottery->runStartupSequence();
}

QRect MainWindow::clientArea() const {
    // Measured the way the window's layout places the menu bar, so it is right even before
    // the window is shown and its layout has run.
    int menuHeight = 0;
    if (const QWidget* bar = menuWidget(); bar != nullptr && !bar->isHidden()) {
        menuHeight = bar->heightForWidth(qMax(width(), bar->minimumWidth()));
        if (menuHeight < 0) {
            menuHeight = bar->sizeHint().height();
        }
    }
    return QRect(0, menuHeight, width(), height() - menuHeight);
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && !m_activatedBefore) {
        m_activatedBefore = true;
        onFirstActivated();
    }
    return handled;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    onSizeChanged();
}

void MainWindow::onSizeChanged() {
    QLabel* footer = m_controls.footer;
    footer->resize(clientArea().width(), footer->height());
    const QScreen* screen = this->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect screenArea = screen->geometry();
    move(screenArea.x() + centredLeft(screenArea.width(), width()), pos().y());
}

void MainWindow::onFirstActivated() {
    const QLabel* footer = m_controls.footer;
    resize(width(),
           fittedWindowHeight(footer->y(), footer->height(), height(), clientArea().height()));
}

} // namespace velmora
