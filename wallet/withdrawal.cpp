/*
 * Pure functions over GBK text that the withdrawal page calls: clamping and stepping the amount,
 * choosing which message or confirmation a request needs, building the confirmation texts, and
 * reading the service's reply into a WithdrawalReply. None keeps state, so they can be called in
 * any order.
 */
#include "wallet/withdrawal.h"

#include "net/request.h"
#include "protocol/gbk_text.h"
#include "protocol/status_word.h"
#include "protocol/text_number.h"

#include <algorithm>
#include <limits>

namespace velmora {

Text normalisedWithdrawalAmount(const Text& amount, const Text& balance) {
    // Example: amount "12.5" with balance "10.9" has integer value 12, above the bound 10, so it
    // becomes "10"; amount "-3" becomes "0".
    Text normalised = integerValue(amount) < 1 ? Text("0") : amount;
    const long long upperBound = std::max(0LL, integerValue(balance));
    if (integerValue(normalised) > upperBound) {
        normalised = std::to_string(upperBound);
    }
    return normalised;
}

Text steppedWithdrawalAmount(const Text& amount, int delta) {
    const long long value = integerValue(amount);
    // The integer value saturates at the ends of its range; stepping past them would overflow.
    if ((delta > 0 && value > std::numeric_limits<long long>::max() - delta) ||
        (delta < 0 && value < std::numeric_limits<long long>::min() - delta)) {
        return std::to_string(value);
    }
    return std::to_string(value + delta);
}

bool withdrawAllTooSmall(const Text& amount) {
    return numericValue(amount) < 1;
}

WithdrawalCheck checkWithdrawal(const Text& amount, const Text& alipayAccount,
                                const Text& payeeName, const Text& cardNumber) {
    // An empty box counts as zero, as does the exact text "0"; "0.0" is not caught here and falls
    // to the next test.
    if (amount.empty() || amount == "0") {
        return WithdrawalCheck::amountZero;
    }
    // numericValue keeps the fraction, so "0.5" is below 1 while "1.5" passes.
    if (numericValue(amount) < 1) {
        return WithdrawalCheck::amountBelowOne;
    }
    if (!alipayAccount.empty()) {
        return WithdrawalCheck::confirmAlipay;
    }
    if (!payeeName.empty() && !cardNumber.empty()) {
        return WithdrawalCheck::confirmBankCard;
    }
    return WithdrawalCheck::noPayoutAccount;
}

Text alipayConfirmation(const Text& amount, const Text& alipayAccount) {
    return utf8ToGbk("您确定将") + amount + utf8ToGbk("元提现到支付宝 ") + alipayAccount +
           utf8ToGbk(" 吗？");
}

Text bankCardConfirmation(const Text& amount, const Text& payeeName, const Text& cardNumber) {
    return utf8ToGbk("您确定将") + amount + utf8ToGbk("元提现到 ") + payeeName +
           utf8ToGbk(" 的银行卡 ") + cardNumber + utf8ToGbk(" 中吗？");
}

WithdrawalReply parseWithdrawalReply(const Text& reply) {
    WithdrawalReply result;
    // A reply with no "*" keeps the default outcome networkError and an empty message.
    if (gbkFind(reply, "*") == Text::npos) {
        return result;
    }
    const TextList fields = splitText(reply, '*');
    // Only the first field decides acceptance; the second, when present and non-empty, becomes the
    // service's message.
    const bool accepted =
        !fields.empty() && readStatusWord(fields[0]) == ReplyStatus::accepted;
    result.outcome =
        accepted ? WithdrawalReply::Outcome::accepted : WithdrawalReply::Outcome::refused;
    if (fields.size() >= 2 && !fields[1].empty()) {
        result.message = fields[1];
        result.fromService = true;
    } else {
        // The service said how it went but not why: an empty box would leave the member guessing.
        result.message = accepted ? utf8ToGbk("提现申请已提交，请等待处理。")
                                  : utf8ToGbk("提现申请未被受理，请稍后重试。");
    }
    return result;
}

} // namespace velmora
