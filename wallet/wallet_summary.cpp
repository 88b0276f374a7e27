/*
 * Turns the GBK wallet summary reply and the stored payout text into what the wallet window shows,
 * and builds the payout text back from the three payout boxes. Separators are looked for with
 * gbkFind before any split, and the Chinese captions are converted from UTF-8 to GBK once into
 * static texts. parseWalletSummary cuts the reply into its pieces; the caller then passes them to
 * rebateDetailLines, pendingDisplay, decodeBase64Field with parsePayoutText, and walletTotal.
 */
#include "wallet/wallet_summary.h"

#include "net/request.h"
#include "protocol/gbk_text.h"
#include "protocol/text_number.h"

#include <algorithm>

namespace velmora {
namespace {

bool containsSeparator(const Text& text, char separator) {
    return gbkFind(text, std::string_view(&separator, 1)) != Text::npos;
}

// A card number as typed in groups ("6222 0200 ...") is sent as its digits. A space byte never
// stands inside a GBK character, so removing it splits none.
Text withoutSpaces(Text text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Returns a reference, so the fallback must outlive its use; callers pass a local empty text and
// copy the result at once.
const Text& fieldOr(const TextList& fields, std::size_t index, const Text& fallback) {
    return index < fields.size() ? fields[index] : fallback;
}

} // namespace

// Only the first two pieces are read. For example "A*1,B*2|10*0*X*5" gives details "A*1,B*2",
// balance "10", pending "0", payout "X" and withdrawn "5"; with only "10*0" after the bar, payout
// and withdrawn stay empty.
std::optional<WalletSummary> parseWalletSummary(const Text& reply) {
    if (!containsSeparator(reply, '|')) {
        return std::nullopt;
    }
    const TextList pieces = splitText(reply, '|');
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    const TextList fields = splitText(pieces[1], '*');
    const Text none;
    WalletSummary summary;
    summary.rebateDetails = pieces[0];
    summary.balance = fieldOr(fields, 0, none);
    summary.pendingWithdrawal = fieldOr(fields, 1, none);
    summary.payoutAccounts = fieldOr(fields, 2, none);
    summary.withdrawnTotal = fieldOr(fields, 3, none);
    return summary;
}

std::vector<Text> rebateDetailLines(const Text& rebateDetails) {
    static const Text accountCaption = utf8ToGbk(".返利账号：");
    static const Text amountCaption = utf8ToGbk("  返利金额：");
    static const Text yuan = utf8ToGbk("元");
    std::vector<Text> lines;
    int number = 0;
    // An entry without "*" is skipped before the count grows, so "A*1,junk,B*2" is numbered 1 and
    // 2 with no gap.
    for (const Text& entry : splitText(rebateDetails, ',')) {
        if (!containsSeparator(entry, '*')) {
            continue;
        }
        ++number;
        const TextList fields = splitText(entry, '*');
        const Text none;
        const Text account = decodeBase64Field(fieldOr(fields, 0, none));
        lines.push_back(std::to_string(number) + accountCaption + account + amountCaption +
                        fieldOr(fields, 1, none) + yuan);
    }
    return lines;
}

Text pendingWithdrawalNotice() {
    static const Text notice = utf8ToGbk("已成功发起提现申请！由于提现人数较多，需排队等候，"
                                         "一般3个工作日内到账，请注意查收！");
    return notice;
}

// An empty field leaves both controls alone; "12.5" sets the amount and the fixed notice; exactly
// "0" changes nothing; any other text whose value is not positive is shown as the notice itself.
PendingDisplay pendingDisplay(const Text& pendingWithdrawal) {
    PendingDisplay display;
    if (pendingWithdrawal.empty()) {
        return display;
    }
    if (numericValue(pendingWithdrawal) > 0) {
        display.amount = pendingWithdrawal;
        display.notice = pendingWithdrawalNotice();
    } else if (pendingWithdrawal != "0") {
        display.notice = pendingWithdrawal;
    }
    return display;
}

PayoutAccounts parsePayoutText(const Text& payoutText) {
    static const Text alipayKey = utf8ToGbk("支付宝");
    static const Text cardKey = utf8ToGbk("储蓄卡");
    PayoutAccounts accounts;
    for (const Text& item : splitText(payoutText, '|')) {
        const std::size_t colon = gbkFind(item, ":");
        if (colon == Text::npos) {
            continue;
        }
        const Text key = item.substr(0, colon);
        // The value runs to the end of the item: an account holding ":" comes back whole.
        const Text value = item.substr(colon + 1);
        if (key == alipayKey) {
            accounts.alipayAccount = value;
        } else if (key == cardKey) {
            // A value with no space leaves both name and number unset; parts after the second are
            // ignored.
            const TextList card = splitText(value, ' ');
            if (card.size() >= 2) {
                accounts.payeeName = card[0];
                accounts.cardNumber = card[1];
            }
        }
    }
    return accounts;
}

// Only an Alipay account "A" gives "支付宝:A|"; only a card gives "|储蓄卡:" name, a space, then the
// digits; with nothing filled in, the text is just "|".
Text buildPayoutText(const Text& alipayAccount, const Text& payeeName, const Text& cardNumber) {
    static const Text alipayItem = utf8ToGbk("支付宝:");
    static const Text cardItem = utf8ToGbk("储蓄卡:");
    Text payout;
    if (!alipayAccount.empty()) {
        payout += alipayItem + alipayAccount;
    }
    payout += "|";
    if (!payeeName.empty() && !cardNumber.empty()) {
        payout += cardItem + payeeName + " " + withoutSpaces(cardNumber);
    }
    return payout;
}

Text decodeBase64Field(const Text& field) {
    return utf8ToGbk(textOf(base64Decode(field)));
}

// The three texts are summed by their numeric values, so "10", "5" and "0.5" give "15.5".
Text walletTotal(const Text& balance, const Text& withdrawnTotal, const Text& pendingWithdrawal) {
    return formatGeneral13(numericValue(balance) + numericValue(withdrawnTotal) +
                           numericValue(pendingWithdrawal));
}

} // namespace velmora
