// The wallet summary reply with its rebate details, the pending-withdrawal field and the payout
// text: fields come from their places, every detail entry with "*" gets its numbered line, and
// the payout text the withdrawal page builds reads back as the boxes that built it.
#include "fuzz/fuzz_support.h"
#include "net/request.h"
#include "wallet/wallet_summary.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velmora;

namespace {

void checkSummary(const Text& replyText) {
    const auto summary = parseWalletSummary(replyText);
    if (!summary) {
        return;
    }
    FUZZ_CHECK(fuzz::holdsCharacter(replyText, '|'));
    FUZZ_CHECK(!fuzz::holdsCharacter(summary->rebateDetails, '|'));
    for (const Text* field : {&summary->balance, &summary->pendingWithdrawal,
                              &summary->payoutAccounts, &summary->withdrawnTotal}) {
        FUZZ_CHECK(!fuzz::holdsCharacter(*field, '|') && !fuzz::holdsCharacter(*field, '*'));
    }
    std::size_t entries = 0;
    for (const Text& entry : splitText(summary->rebateDetails, ',')) {
        entries += fuzz::holdsCharacter(entry, '*') ? 1 : 0;
    }
    const std::vector<Text> lines = rebateDetailLines(summary->rebateDetails);
    FUZZ_CHECK(lines.size() == entries);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(lines[i].starts_with(std::to_string(i + 1) + "."));
    }
    const PendingDisplay pending = pendingDisplay(summary->pendingWithdrawal);
    FUZZ_CHECK(!pending.amount || pending.amount == summary->pendingWithdrawal);
    FUZZ_CHECK(!pending.notice || !pending.notice->empty());
    static_cast<void>(
        walletTotal(summary->balance, summary->withdrawnTotal, summary->pendingWithdrawal));
    const PayoutAccounts payout = parsePayoutText(decodeBase64Field(summary->payoutAccounts));
    FUZZ_CHECK(payout.payeeName.has_value() == payout.cardNumber.has_value());
}

// A box's text as the window keeps it: GBK without the characters the payout text separates by.
Text boxText(FuzzedDataProvider& provider, std::string_view separators) {
    const Text text = utf8ToGbk(gbkToUtf8(provider.ConsumeRandomLengthString(32)));
    for (const char separator : separators) {
        if (fuzz::holdsCharacter(text, separator)) {
            return {};
        }
    }
    return text;
}

void checkPayoutRoundTrip(FuzzedDataProvider& provider) {
    const Text alipay = boxText(provider, "|:");
    const Text name = boxText(provider, "|: ");
    const Text card = boxText(provider, "|: ");
    const PayoutAccounts read = parsePayoutText(buildPayoutText(alipay, name, card));
    FUZZ_CHECK(read.alipayAccount.value_or(Text()) == alipay);
    if (!name.empty() && !card.empty()) {
        FUZZ_CHECK(read.payeeName == name && read.cardNumber == card);
    } else {
        FUZZ_CHECK(!read.payeeName && !read.cardNumber);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    checkSummary(decodeReply(input));
    // The payout text arrives as a Base64 field; the same text read directly must not fail either.
    const PayoutAccounts direct = parsePayoutText(Text(textOf(input)));
    FUZZ_CHECK(direct.payeeName.has_value() == direct.cardNumber.has_value());
    FuzzedDataProvider provider(data, size);
    checkPayoutRoundTrip(provider);
    return 0;
}
