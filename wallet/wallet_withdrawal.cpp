// The withdrawal page of the wallet window: the amount, the checks, the request and its answer.
#include "app/app_context.h"
#include "net/qt_text.h"
#include "net/request.h"
#include "net/service_urls.h"
#include "net/service_fetch.h"
#include "wallet/wallet_window.h"
#include "wallet/withdrawal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace velmora {

namespace {

Text textOfBox(const QLineEdit* box) {
    return fromQString(box->text());
}

// Re-enables the withdrawal controls however the request ends.
class WithdrawalControlsLock {
public:
    // Disables the controls as soon as the lock exists, so nothing can be changed or pressed again
    // while a check, a dialog or a request is under way.
    explicit WithdrawalControlsLock(std::function<void(bool)> setEnabled)
        : m_setEnabled(std::move(setEnabled)) {
        m_setEnabled(false);
    }
    // The destructor re-enables them on every way out of the enclosing scope, early exits and
    // exceptions included; copying is deleted so each lock re-enables exactly once.
    ~WithdrawalControlsLock() { m_setEnabled(true); }
    WithdrawalControlsLock(const WithdrawalControlsLock&) = delete;
    WithdrawalControlsLock& operator=(const WithdrawalControlsLock&) = delete;

private:
    std::function<void(bool)> m_setEnabled;
};

} // namespace

// Clamps the amount box to the bounds of normalisedWithdrawalAmount, with the balance label's text
// as the upper limit.
void WalletWindow::normaliseWithdrawalAmount() {
    // Its own write changes the text again; that change is already normalised.
    if (m_normalising) {
        return;
    }
    m_normalising = true;
    const Text amount = textOfBox(m_controls.amount);
    const Text normalised =
        normalisedWithdrawalAmount(amount, fromQString(m_controls.balance->text()));
    // Writing only on a real change leaves the box, and its cursor, alone when the amount already
    // stands within bounds.
    if (normalised != amount) {
        m_controls.amount->setText(toQString(normalised));
    }
    m_normalising = false;
}

// The box gets the integer value moved by delta, so any fraction is dropped: "12.5" with delta 1
// becomes "13".
void WalletWindow::stepAmount(int delta) {
    m_controls.amount->setText(
        toQString(steppedWithdrawalAmount(textOfBox(m_controls.amount), delta)));
}

void WalletWindow::withdrawAll() {
    // The check below reads the box back rather than the balance, so it judges the text the box
    // holds after this write.
    m_controls.amount->setText(m_controls.balance->text());
    if (withdrawAllTooSmall(textOfBox(m_controls.amount))) {
        m_context.dialogs().information(QStringLiteral("余额不足"),
                                        QStringLiteral("提现金额不能少于1元，并且金额须为整数！"));
    }
}

void WalletWindow::requestWithdrawal() {
    {
        // The enclosing block bounds the lock: its destructor re-enables the controls before focus
        // is moved below, since a disabled widget cannot take focus.
        const WithdrawalControlsLock lock(
            [this](bool enabled) { setWithdrawalControlsEnabled(enabled); });
        const WalletControls& c = m_controls;
        const Text amount = textOfBox(c.amount);
        const Text alipay = textOfBox(c.alipayAccount);
        const Text payee = textOfBox(c.payeeName);
        const Text card = textOfBox(c.cardNumber);
        const QString failed = QStringLiteral("提现失败");
        const QString confirmTitle = QStringLiteral("提取现金");
        Dialogs& dialogs = m_context.dialogs();
        // Alipay is chosen when both an Alipay account and a bank card are filled in, because
        // checkWithdrawal tests it first.
        switch (checkWithdrawal(amount, alipay, payee, card)) {
        case WithdrawalCheck::amountZero:
            dialogs.information(failed, QStringLiteral("提现金额不能为0！"));
            break;
        case WithdrawalCheck::amountBelowOne:
            dialogs.information(failed, QStringLiteral("提现金额不能少于1元，并且金额须为整数！"));
            break;
        case WithdrawalCheck::noPayoutAccount:
            dialogs.information(
                failed, QStringLiteral("支付宝账号或储蓄卡卡号必须选填一个。"
                                       "如选择提现到银行卡，收款人姓名和储蓄卡卡号必须填写完整！"));
            break;
        case WithdrawalCheck::confirmAlipay:
            if (dialogs.askOkCancel(confirmTitle, toQString(alipayConfirmation(amount, alipay)))) {
                // Runs while the lock is still held, so the controls stay disabled through the
                // whole request and its answer.
                submitWithdrawal();
            }
            break;
        case WithdrawalCheck::confirmBankCard:
            if (dialogs.askOkCancel(confirmTitle,
                                    toQString(bankCardConfirmation(amount, payee, card)))) {
                submitWithdrawal();
            }
            break;
        }
    }
    // Runs after every outcome, a cancelled confirmation or a finished request included.
    focusFirstMissingPayoutBox();
}

// The login and the payout text go through toRequestForm before entering the URL; the amount is
// passed as it stands in the box.
void WalletWindow::submitWithdrawal() {
    const WalletControls& c = m_controls;
    const Text accountText = m_context.typedAccount();
    const Text passwordText = m_context.typedPassword();
    const Text payout = buildPayoutText(textOfBox(c.alipayAccount), textOfBox(c.payeeName),
                                        textOfBox(c.cardNumber));
    const Text url =
        urls::withdrawal(m_identity.siteBase, m_identity.appCode, toRequestForm(accountText),
                         toRequestForm(passwordText), textOfBox(c.amount), toRequestForm(payout));
    const std::optional<Text> replyText = fetchReply(*this, url);
    if (!replyText) {
        // Given up as the window closed. The request may have reached the service; the member
        // sees its state at the next refresh, as after any lost reply.
        return;
    }
    const WithdrawalReply reply = parseWithdrawalReply(*replyText);
    Dialogs& dialogs = m_context.dialogs();
    switch (reply.outcome) {
    case WithdrawalReply::Outcome::networkError:
        dialogs.stop(QStringLiteral("错误"), QStringLiteral("网络错误：请重试！"));
        break;
    case WithdrawalReply::Outcome::accepted:
        dialogs.information(QStringLiteral("申请成功"), toQString(reply.message));
        // The pending notice is written after the refresh, so the service's own message is the one
        // left showing.
        refreshWallet();
        // Without a message of the service, the refreshed pending notice says more than ours would.
        if (reply.fromService) {
            c.pendingNotice->setText(toQString(reply.message));
        }
        break;
    case WithdrawalReply::Outcome::refused:
        dialogs.information(QStringLiteral("申请失败"), toQString(reply.message));
        break;
    }
}

void WalletWindow::setWithdrawalControlsEnabled(bool enabled) {
    const WalletControls& c = m_controls;
    // Each pointer is cast to QWidget* so the braced list has a single element type for the range
    // loop.
    for (QWidget* control :
         {static_cast<QWidget*>(c.amount), static_cast<QWidget*>(c.amountUp),
          static_cast<QWidget*>(c.amountDown), static_cast<QWidget*>(c.withdrawAll),
          static_cast<QWidget*>(c.alipayAccount), static_cast<QWidget*>(c.payeeName),
          static_cast<QWidget*>(c.cardNumber), static_cast<QWidget*>(c.withdrawButton)}) {
        control->setEnabled(enabled);
    }
}

void WalletWindow::focusFirstMissingPayoutBox() {
    const WalletControls& c = m_controls;
    if (c.alipayAccount->text().isEmpty()) {
        c.alipayAccount->setFocus();
    } else if (c.payeeName->text().isEmpty()) {
        c.payeeName->setFocus();
    } else {
        c.cardNumber->setFocus();
    }
}

} // namespace velmora
