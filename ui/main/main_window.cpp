#include "ui/main/main_window.h"

#include "account/account_window.h"
#include "lottery/lottery_panel.h"
#include "net/qt_text.h"
#include "ui/main/skin_loader.h"
#include "wallet/wallet_window.h"

#include <QTimer>

namespace velmora {

MainWindow::MainWindow(AppState& state, AppEnvironment environment, std::unique_ptr<Dialogs> dialogs,
                       QWidget* parent)
    : QMainWindow(parent), m_state(state), m_environment(std::move(environment)),
      m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>(this)) {
    setObjectName(QStringLiteral("MainWindow"));
    setGeometry(designedLeft, designedTop, designedWidth, designedHeight);
    m_initTimer = new QTimer(this);
    m_initTimer->setObjectName(QStringLiteral("初始化时钟"));
    connect(m_initTimer, &QTimer::timeout, this, &MainWindow::runStartupSequence);
    createControls();
    m_lottery = new LotteryPanel(*this);
    createMenus();
    onMainWindowCreated();
}

MainWindow::~MainWindow() = default;

void MainWindow::onMainWindowCreated() {
    const Text homeHost = m_environment.homeHost;
    m_state.identity = initialAppIdentity(homeHost);
    const AppIdentity& identity = m_state.identity;
    setWindowTitle(toQString(identity.productName + "v" + identity.appVersion));
    applySkin(4, m_environment);
    m_state.savedWindowWidth = width();
    resize(overlayWidth, height());
    sizeTutorialOverlay();
    m_state.login.setLoggedOut();
    setUpGrid();
    m_accountWindow = new AccountWindow(*this);
    m_walletWindow = new WalletWindow(*this);
    m_accountWindow->prepareAccountWindow(AccountMode::startup, identity.productName, identity.appCode,
                                          identity.siteBase);
    m_walletWindow->initWallet(identity.productName, identity.appCode, identity.siteBase);
    m_initTimer->start(initTimerPeriodMs);
}

} // namespace velmora
