// The withdrawal reply and the amount rules of the withdrawal page: only "cg" is an accepted
// withdrawal, a reply the member is shown always says something, and the amount put back in the
// box stays within zero and the whole balance.
#include "fuzz/fuzz_support.h"
#include "net/request.h"
#include "protocol/text_number.h"
#include "wallet/withdrawal.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text replyText = decodeReply(fuzz::bytesOf(data, size));
    const WithdrawalReply reply = parseWithdrawalReply(replyText);
    const TextList fields = splitText(replyText, '*');
    if (replyText.find('*') == Text::npos) {
        FUZZ_CHECK(reply.outcome == WithdrawalReply::Outcome::networkError);
    } else {
        FUZZ_CHECK((reply.outcome == WithdrawalReply::Outcome::accepted) ==
                   (!fields.empty() && fields[0] == "cg"));
        FUZZ_CHECK(!reply.message.empty());
        FUZZ_CHECK(!reply.fromService || (fields.size() >= 2 && reply.message == fields[1]));
    }

    FuzzedDataProvider provider(data, size);
    const Text amount = provider.ConsumeRandomLengthString(64);
    const Text balance = provider.ConsumeRandomLengthString(64);
    const Text alipay = provider.ConsumeRandomLengthString(64);
    const Text name = provider.ConsumeRandomLengthString(64);
    const Text card = provider.ConsumeRandomLengthString(64);
    const int delta = provider.ConsumeIntegral<int>();

    const Text normalised = normalisedWithdrawalAmount(amount, balance);
    const long long value = integerValue(normalised);
    FUZZ_CHECK(value >= 0);
    FUZZ_CHECK(value <= std::max(0LL, integerValue(balance)));
    FUZZ_CHECK(normalisedWithdrawalAmount(normalised, balance) == normalised);
    static_cast<void>(steppedWithdrawalAmount(amount, delta));
    static_cast<void>(withdrawAllTooSmall(amount));

    const WithdrawalCheck check = checkWithdrawal(amount, alipay, name, card);
    if (check == WithdrawalCheck::confirmAlipay) {
        FUZZ_CHECK(!alipay.empty() && numericValue(amount) >= 1);
    }
    if (check == WithdrawalCheck::confirmBankCard) {
        FUZZ_CHECK(!name.empty() && !card.empty() && numericValue(amount) >= 1);
    }
    return 0;
}
