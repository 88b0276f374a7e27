#pragma once
// The rules of the withdrawal page: the amount's bounds, the checks before a request, the
// confirmation texts and the meaning of the service's reply. All texts are GBK.
#include "protocol/encoding.h"

namespace velmora {

// The amount text as it must stand after a change: an integer value below 1 becomes "0"; one
// above the whole part of the balance becomes that whole part. A text within the bounds is
// returned unchanged (12.5 stays 12.5 while the balance is at least 12).
// With a negative balance nothing can be withdrawn, so the amount is "0" rather than the
// negative whole part of the balance.
Text normalisedWithdrawalAmount(const Text& amount, const Text& balance);

// The decimal text of the amount's integer value moved by `delta` (the "+" and "-" buttons).
Text steppedWithdrawalAmount(const Text& amount, int delta);

// What "全部提现" leaves to do after the amount has been set: true when the amount is below 1 yuan
// and the member must be told.
bool withdrawAllTooSmall(const Text& amount);

enum class WithdrawalCheck {
    amountZero,      // "提现金额不能为0！"
    amountBelowOne,  // "提现金额不能少于1元，并且金额须为整数！"
    noPayoutAccount, // neither an Alipay account nor a complete bank card
    confirmAlipay,   // ask to pay to the Alipay account
    confirmBankCard, // ask to pay to the bank card
};

WithdrawalCheck checkWithdrawal(const Text& amount, const Text& alipayAccount,
                                const Text& payeeName, const Text& cardNumber);

// "您确定将" amount "元提现到支付宝 " account " 吗？"
Text alipayConfirmation(const Text& amount, const Text& alipayAccount);
// "您确定将" amount "元提现到 " name " 的银行卡 " number " 中吗？"
Text bankCardConfirmation(const Text& amount, const Text& payeeName, const Text& cardNumber);

struct WithdrawalReply {
    enum class Outcome { networkError, accepted, refused };
    Outcome outcome = Outcome::networkError;
    // The service's message; when it sent none, a text that still tells the member the outcome.
    Text message;
    // True when the message came from the service.
    bool fromService = false;
};

// A reply without "*" is a network error; status "cg" is accepted, any other status refused.
WithdrawalReply parseWithdrawalReply(const Text& reply);

} // namespace velmora
