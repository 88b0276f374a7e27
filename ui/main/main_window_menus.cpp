// The menu bar of the main window and what its items and the footer do.
#include "ui/main/main_window.h"

#include "account/account_window.h"
#include "lottery/lottery_panel.h"
#include "net/qt_text.h"
#include "net/service_urls.h"
#include "record/record_window.h"
#include "ui/main/main_window_texts.h"

#include <QComboBox>
#include <QMenuBar>

namespace velmora {

namespace {

// The title becomes the object name, so the menu can be found by what the member reads.
QMenu* addMenu(QMenuBar* bar, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(title);
    return menu;
}

// Items carry their text as objectName, so they can be found by what the member sees.
QAction* addNamedAction(QMenu* menu, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setObjectName(text);
    return action;
}

// The window is the connection's context, so the connection ends when the window is destroyed. The
// handler may be a member function or a lambda.
template <typename Handler>
QAction* addItem(QMenu* menu, const QString& text, MainWindow* window, Handler handler) {
    QAction* action = addNamedAction(menu, text);
    QObject::connect(action, &QAction::triggered, window, handler);
    return action;
}

} // namespace

// Menus appear in the bar in the order they are added here, with 数据分析 last through
// createAnalysisMenu.
void MainWindow::createMenus() {
    QMenuBar* bar = menuBar();

    QMenu* account = addMenu(bar, QStringLiteral("注册登陆"));
    addItem(account, QStringLiteral("会员登录"), this,
            [this] { prepareAccount(AccountMode::login); });
    addItem(account, QStringLiteral("退出登陆"), this, &MainWindow::logoutFromMenu);
    account->addSeparator();
    addItem(account, QStringLiteral("修改密码"), this,
            [this] { prepareAccount(AccountMode::changePassword); });

    QMenu* upgrade = addMenu(bar, QStringLiteral("软件升级"));
    addItem(upgrade, QStringLiteral("检查更新"), this,
            [this] { m_lottery->checkForUpdateFromMenu(); });
    upgrade->addSeparator();
    addItem(upgrade, homePageItemText(), this, &MainWindow::openHomePage);

    QMenu* help = addMenu(bar, QStringLiteral("帮助说明"));
    addItem(help, QStringLiteral("使用说明"), this,
            [this] { startGuide(OverlaySequence::usageGuide); });
    help->addSeparator();
    addItem(help, QStringLiteral("关于我们"), this, &MainWindow::showAboutBox);

    QMenu* prediction = addMenu(bar, QStringLiteral("彩票预测"));
    addItem(prediction, QStringLiteral("彩票预测结果"), this, &MainWindow::openPredictionPage);

    QMenu* wallet = addMenu(bar, QStringLiteral("领取现金红包"));
    addItem(wallet, QStringLiteral("查看收益并提取现金"), this,
            [this] { startGuide(OverlaySequence::walletGuide); });

    createAnalysisMenu();
}

// 数据分析: one line per window that looks into the draws and the service's record.
void MainWindow::createAnalysisMenu() {
    QMenu* analysis = addMenu(menuBar(), QStringLiteral("数据分析"));
    addItem(analysis, QStringLiteral("号码走势"), this, &MainWindow::openTrendWindow);
    addItem(analysis, QStringLiteral("预测战绩"), this, &MainWindow::openPredictionRecord);
    addItem(analysis, QStringLiteral("我的彩票"), this, &MainWindow::openTicketsWindow);
}

// findChild searches recursively from the menu bar through its menus and returns the first action
// with that text. It returns null when none matches.
QAction* MainWindow::menuAction(const QString& text) const {
    return menuBar()->findChild<QAction*>(text);
}

// Uses the identity as it is now, unlike the wallet, which keeps the start's identity.
void MainWindow::prepareAccount(AccountMode mode) {
    const AppIdentity& identity = m_state.identity;
    m_accountWindow->prepareAccountWindow(mode, identity.productName, identity.appCode,
                                          identity.siteBase);
}

// The success box follows every call, whatever logout did.
void MainWindow::logoutFromMenu() {
    m_accountWindow->logout();
    dialogs().information(QStringLiteral("成功"), QStringLiteral("退出登陆成功！"));
}

void MainWindow::openPredictionRecord() {
    // The selector's index is zero-based and the record is asked for one-based, so the third entry
    // (index 2) asks for 3. With nothing selected, currentIndex is -1 and 0 is passed.
    recordWindow()->showRecord(m_controls.librarySelector->currentIndex() + 1);
}

void MainWindow::openHomePage() {
    // Goes through the Dialogs seam, so a Dialogs handed to the constructor receives the address
    // instead of a browser.
    dialogs().openInBrowser(toQString(urls::homePage(m_environment.homeHost)));
}

void MainWindow::openPredictionPage() {
    dialogs().openInBrowser(toQString(urls::predictionNewsPage(m_environment.homeHost)));
}

void MainWindow::showAboutBox() {
    const AppIdentity& identity = m_state.identity;
    // Title and text are built from the current identity and the home host.
    dialogs().information(aboutTitle(identity), aboutText(identity, m_environment.homeHost));
}

} // namespace velmora
