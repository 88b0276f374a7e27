// The wallet window: creation, showing and hiding, and the earnings summary.
#include "wallet/wallet_window.h"

#include "app/app_context.h"
#include "net/qt_text.h"
#include "net/request.h"
#include "net/service_fetch.h"
#include "net/service_urls.h"
#include "platform/paint_pump.h"
#include "platform/task.h"
#include "ui/common/skin_loader.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>

namespace velmora {

WalletWindow::WalletWindow(QWidget& owner, AppContext& context)
    : QWidget(&owner, Qt::Window), m_context(context), m_controls(createWalletControls(*this)) {
    setObjectName(QStringLiteral("WalletWindow"));
    setFixedSize(clientWidth, clientHeight);
    connectControls();
    // Skin: the wallet wears the same skin as the main window (skin 4).
    applySkin(4, m_context.environment());
    hide();
}

void WalletWindow::initWallet(const Text& productName, const Text& appCode, const Text& siteBase) {
    m_identity = {productName, appCode, siteBase};
    setWindowTitle(toQString(productName) + QStringLiteral("_返利钱包"));
}

void WalletWindow::connectControls() {
    const WalletControls& c = m_controls;
    connect(c.rebateButton, &QPushButton::clicked, this, &WalletWindow::openRebatePage);
    connect(c.amount, &QLineEdit::textChanged, this, &WalletWindow::normaliseWithdrawalAmount);
    connect(c.amountUp, &QPushButton::clicked, this, [this] { stepAmount(+1); });
    connect(c.amountDown, &QPushButton::clicked, this, [this] { stepAmount(-1); });
    connect(c.withdrawAll, &QPushButton::clicked, this, &WalletWindow::withdrawAll);
    connect(c.withdrawButton, &QPushButton::clicked, this, &WalletWindow::requestWithdrawal);
}

void WalletWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window gets a second, spontaneous show event from the window system; one refresh per show.
    // The refresh waits until the window is on screen, so the member sees it while it fills.
    if (!event->spontaneous()) {
        QTimer::singleShot(0, this, &WalletWindow::refreshWallet);
    }
}

// The window lives as long as the program: closing only hides it. A close that arrives while a
// request waits (it is let through the held-back input) gives the request up first.
void WalletWindow::closeEvent(QCloseEvent* event) {
    giveUpFetches();
    event->ignore();
    hide();
}

void WalletWindow::giveUpFetches() {
    Task::giveUp(*this);
}

void WalletWindow::openRebatePage() {
    m_context.dialogs().openInBrowser(
        toQString(urls::rebatePage(m_context.environment().homeHost)));
}

void WalletWindow::refreshWallet() {
    // The fetch's wait and the fill's repaints let timers through (never the member's input), so
    // a show can ask for a refresh while one is running; it runs once the current one is done
    // instead of interleaving with it.
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    do {
        m_refreshAgain = false;
        resetWalletDisplay();
        if (!m_context.state().login.loggedIn()) {
            m_context.dialogs().information(
                QStringLiteral("未登录"),
                QStringLiteral("软件未登录，请登录后再执行兑换或提现操作。"));
        }
        if (!fetchAndShowSummary()) {
            break;
        }
        showTotal();
    } while (m_refreshAgain);
    m_refreshing = false;
}

void WalletWindow::resetWalletDisplay() {
    const WalletControls& c = m_controls;
    c.balance->setText(QStringLiteral("0"));
    c.withdrawn->setText(QStringLiteral("0"));
    c.pending->setText(QStringLiteral("0"));
    c.pendingNotice->clear();
    c.total->setText(QStringLiteral("0"));
    c.detailsList->clear();
    c.innerTabs->setCurrentIndex(0);
    c.outerTabs->setCurrentIndex(0);
}

bool WalletWindow::fetchAndShowSummary() {
    const Text accountText = m_context.typedAccount();
    const Text passwordText = m_context.typedPassword();
    if (accountText.empty() || passwordText.empty() || m_identity.appCode.empty()) {
        return true;
    }
    const Text url = urls::walletSummary(m_identity.siteBase, m_identity.appCode,
                                         toRequestForm(accountText), toRequestForm(passwordText));
    const std::optional<Text> reply = fetchReply(*this, url);
    if (!reply) {
        return false;
    }
    if (const std::optional<WalletSummary> summary = parseWalletSummary(*reply)) {
        showSummary(*summary);
    }
    return true;
}

void WalletWindow::showSummary(const WalletSummary& summary) {
    const WalletControls& c = m_controls;
    // The window repaints while the list fills; the member's input waits until it is full.
    PaintPump pump;
    for (const Text& line : rebateDetailLines(summary.rebateDetails)) {
        c.detailsList->addItem(toQString(line));
        pump.afterItem();
    }
    if (!summary.balance.empty()) {
        c.balance->setText(toQString(summary.balance));
    }
    const PendingDisplay pending = pendingDisplay(summary.pendingWithdrawal);
    if (pending.amount) {
        c.pending->setText(toQString(*pending.amount));
    }
    if (pending.notice) {
        c.pendingNotice->setText(toQString(*pending.notice));
    }
    if (!summary.payoutAccounts.empty()) {
        fillPayoutBoxes(summary.payoutAccounts);
    }
    if (!summary.withdrawnTotal.empty()) {
        c.withdrawn->setText(toQString(summary.withdrawnTotal));
    }
}

void WalletWindow::fillPayoutBoxes(const Text& payoutAccounts) {
    const WalletControls& c = m_controls;
    const PayoutAccounts accounts = parsePayoutText(decodeBase64Field(payoutAccounts));
    if (accounts.alipayAccount) {
        c.alipayAccount->setText(toQString(*accounts.alipayAccount));
    }
    if (accounts.payeeName && accounts.cardNumber) {
        c.payeeName->setText(toQString(*accounts.payeeName));
        c.cardNumber->setText(toQString(*accounts.cardNumber));
    }
}

void WalletWindow::showTotal() {
    const WalletControls& c = m_controls;
    c.total->setText(
        toQString(walletTotal(fromQString(c.balance->text()), fromQString(c.withdrawn->text()),
                              fromQString(c.pending->text()))));
}

} // namespace velmora
