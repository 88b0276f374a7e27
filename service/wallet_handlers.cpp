/*
 * Answers the two wallet requests of a member client. Both take a pooled connection and check the
 * member first. The summary then renders the stored wallet state into one reply line. The
 * withdrawal checks the amount and the payout text in a fixed order, then hands them to
 * requestWithdrawal, which moves the money in its own transaction. Every refusal along the way
 * becomes a reply that carries its reason, and the handler stops there.
 */
#include "service/wallet_handlers.h"

#include "protocol/request_form.h"
#include "service/member_requests.h"
#include "service/payout.h"
#include "service/terminal_text.h"
#include "service/text_rules.h"
#include "service/wallet.h"

namespace velmora::service {

namespace {
// Measured in bytes of the decoded payout text, and checked before anything else reads that text.
constexpr std::size_t maxPayoutTextBytes = 256;
} // namespace

std::string walletSummaryReply(ServiceContext& context, const Query& query) {
    auto connection = context.pool.acquire();
    const auto check = checkMember(context, *connection, query, true);
    if (!check.member) {
        return StatusReply{ReplyStatus::refused, check.refusal}.text();
    }
    const WalletState state = walletState(*connection, check.member->id);
    std::string reply;
    // Each rebate is written as the Base64 of the paying account, a '*', and the amount, and
    // rebates are joined by commas. With no rebates the reply starts straight at the '|'.
    for (std::size_t i = 0; i < state.rebates.size(); ++i) {
        if (i > 0) {
            reply += ',';
        }
        reply +=
            replyBase64(state.rebates[i].fromAccount) + "*" + formatYuan(state.rebates[i].amount);
    }
    // An empty payout text stays empty rather than being encoded, so that field is blank until the
    // member has sent an account.
    reply += "|" + formatYuan(state.balance) + "*" + formatYuan(state.pending) + "*" +
             (state.payoutAccounts.empty() ? std::string() : replyBase64(state.payoutAccounts)) +
             "*" + formatYuan(state.withdrawn);
    return reply;
}

StatusReply withdrawalReply(ServiceContext& context, const Query& query) {
    auto connection = context.pool.acquire();
    const auto check = checkMember(context, *connection, query, true);
    if (!check.member) {
        return {ReplyStatus::failed, check.refusal};
    }
    // A missing tx parameter is parsed as empty text rather than refused here, so it goes down the
    // same path as any amount parseWholeYuan does not accept.
    const auto amount = parseWholeYuan(query.value("tx").value_or(""));
    if (!amount) {
        return {ReplyStatus::failed, "提现金额须为不少于1元的整数"};
    }
    const auto payoutText = decodeRequestForm(query.value("txzh").value_or(""));
    if (!payoutText || payoutText->size() > maxPayoutTextBytes) {
        return {ReplyStatus::failed, "收款账号格式不正确，请重新填写"};
    }
    // The operator reads the payout text in a terminal: nothing in it may steer the terminal or
    // turn the account around.
    if (hasHiddenFormatting(*payoutText)) {
        return {ReplyStatus::failed, "收款账号不能含有控制字符或文字方向控制符，请重新填写"};
    }
    const PayoutReading reading = readPayoutText(*payoutText);
    if (!reading.refusal.empty()) {
        return {ReplyStatus::failed, reading.refusal};
    }
    const PayoutAccounts& payout = reading.accounts;
    // The destination is the single payout item and the whole text is kept as the member's
    // accounts. The three cases below are every WithdrawalOutcome, so the switch needs no default.
    switch (requestWithdrawal(*connection, check.member->id, *amount, payout.destination(),
                              payout.text())) {
    case WithdrawalOutcome::pendingExists:
        return {ReplyStatus::failed, "您已有一笔提现正在处理中，请到账后再申请"};
    case WithdrawalOutcome::insufficientBalance:
        return {ReplyStatus::failed, "可用余额不足，提现金额不能超过可用余额"};
    case WithdrawalOutcome::accepted:
        break;
    }
    // The wording names the Alipay account when the payout text holds one, and a savings card
    // otherwise.
    return {ReplyStatus::accepted, "提现申请已提交，" + formatYuan(*amount) + "元将转入您的" +
                                       (payout.hasAlipay() ? "支付宝账号" : "储蓄卡") +
                                       "，一般3个工作日内到账，请注意查收！"};
}

} // namespace velmora::service
