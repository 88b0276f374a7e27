#pragma once
// Reading the wallet summary reply and the payout text the service keeps for a member.
// All texts are GBK.
#include "protocol/encoding.h"

#include <optional>
#include <vector>

namespace velmora {

// The wallet's own copy of the identity, taken once when the main window is created, so every
// wallet request reaches the start-up base even after host discovery has moved siteBase.
struct WalletIdentity {
    Text productName;
    Text appCode;
    Text siteBase;
};

// The summary reply: rebate details, then the summary fields. An empty field means the service
// sent nothing there and the display keeps its reset value.
struct WalletSummary {
    Text rebateDetails;
    Text balance;
    Text pendingWithdrawal;
    Text payoutAccounts; // Base64 of the UTF-8 payout text
    Text withdrawnTotal;
};

// Nothing when the reply carries no "|" or splits into fewer than two pieces.
std::optional<WalletSummary> parseWalletSummary(const Text& reply);

// One numbered line per entry that holds "*": n ".返利账号：" account "  返利金额：" amount "元".
// An entry with "*" but no amount after it is still shown (with an empty amount): it has been
// counted in the numbering, and a gap in the numbers would look like a lost rebate.
std::vector<Text> rebateDetailLines(const Text& rebateDetails);

// What the pending-withdrawal field asks the display to show; an unset member leaves its
// control as it is.
struct PendingDisplay {
    std::optional<Text> amount; // for 最近提现内容标签
    std::optional<Text> notice; // for 申请提现信息标签
};
PendingDisplay pendingDisplay(const Text& pendingWithdrawal);

// The notice shown while a withdrawal is being processed.
Text pendingWithdrawalNotice();

// Payout accounts read from a payout text; an unset member was not in the text.
struct PayoutAccounts {
    std::optional<Text> alipayAccount;
    std::optional<Text> payeeName;
    std::optional<Text> cardNumber;
};

// Items separated by "|", each key ":" value, the value running to the end of the item.
// "支付宝" gives the Alipay account; "储蓄卡" gives the payee name and the card number separated
// by one space. Anything else carries nothing. Later items overwrite earlier ones.
PayoutAccounts parsePayoutText(const Text& payoutText);
// Builds the same format from the three payout boxes: "支付宝:" account when given, always "|",
// then "储蓄卡:" name " " number when both are given, the number without the spaces a member
// may type between its groups.
Text buildPayoutText(const Text& alipayAccount, const Text& payeeName, const Text& cardNumber);

// A Base64 field of a reply as a GBK text: decoded, cut at its first zero byte, UTF-8 to GBK.
Text decodeBase64Field(const Text& field);

// The total of the three amounts shown, in "%.13g".
Text walletTotal(const Text& balance, const Text& withdrawnTotal, const Text& pendingWithdrawal);

} // namespace velmora
