// The wallet summary the service composes from stored rebates and payout accounts, read by the
// client: every stored rebate comes back as one numbered line with its account and amount, the
// balance is their sum, and the payout accounts read as the service stored them.
#include "fuzz/fuzz_support.h"
#include "net/request.h"
#include "service/members.h"
#include "service/payout.h"
#include "service/schema.h"
#include "service/service_context.h"
#include "service/wallet.h"
#include "service/wallet_handlers.h"
#include "wallet/wallet_summary.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velmora;

namespace {

struct Service {
    service::ServiceContext context{service::ServiceSettings{.databasePath = ":memory:"}};
    std::int64_t memberId = 0;

    // One in-memory database for the whole run (the pool hands back its one connection); the
    // member's password is hashed once here and remembered by the authenticator after that.
    Service() {
        auto connection = context.pool.acquire();
        service::prepareDatabase(*connection);
        memberId = service::addMember(*connection, "demo", "12345");
    }
};

const service::Query& memberQuery() {
    static const service::Query query =
        service::Query::parse("/payjs/qb.php?zh=ZGVtbw==&mm=MTIzNDU=&lx=qelvarin");
    return query;
}

// What the client makes of a UTF-8 text the service stored.
Text clientTextOf(std::string_view utf8) {
    return utf8ToGbk(textOf(utf8));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Service service;
    FuzzedDataProvider provider(data, size);
    std::vector<service::RebateEntry> rebates(provider.ConsumeIntegralInRange<std::size_t>(0, 4));
    service::Fen total = 0;
    for (service::RebateEntry& rebate : rebates) {
        rebate.fromAccount = provider.ConsumeRandomLengthString(24);
        rebate.amount = provider.ConsumeIntegralInRange<service::Fen>(1, 99'999'999'999);
        total += rebate.amount;
    }
    // Payout accounts are stored as the service writes them back.
    const std::string payout =
        service::readPayoutText(provider.ConsumeRemainingBytesAsString()).accounts.text();

    std::string reply;
    {
        auto connection = service.context.pool.acquire();
        connection->execute("DELETE FROM rebates");
        for (const service::RebateEntry& rebate : rebates) {
            service::addRebate(*connection, service.memberId, rebate.fromAccount, rebate.amount);
        }
        connection->prepare("UPDATE members SET payout_accounts = ?1 WHERE id = ?2")
            .bind(1, payout)
            .bind(2, service.memberId)
            .run();
    }
    reply = service::walletSummaryReply(service.context, memberQuery());

    const auto summary = parseWalletSummary(decodeReply(reply));
    FUZZ_CHECK(summary.has_value());
    const std::vector<Text> lines = rebateDetailLines(summary->rebateDetails);
    FUZZ_CHECK(lines.size() == rebates.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Text amount = service::formatYuan(rebates[i].amount);
        FUZZ_CHECK(lines[i].starts_with(std::to_string(i + 1) + "."));
        FUZZ_CHECK(lines[i].find(clientTextOf(rebates[i].fromAccount)) != Text::npos);
        FUZZ_CHECK(lines[i].find(amount) != Text::npos);
    }
    FUZZ_CHECK(summary->balance == service::formatYuan(total));
    FUZZ_CHECK(summary->pendingWithdrawal == "0" && summary->withdrawnTotal == "0");

    const service::PayoutAccounts stored = service::readPayoutText(payout).accounts;
    const PayoutAccounts read = parsePayoutText(decodeBase64Field(summary->payoutAccounts));
    if (fuzz::isWellFormedUtf8(payout) && !fuzz::hasZeroByte(payout)) {
        FUZZ_CHECK(read.alipayAccount.value_or(Text()) == clientTextOf(stored.alipay));
        FUZZ_CHECK(read.payeeName.value_or(Text()) == clientTextOf(stored.payeeName));
        FUZZ_CHECK(read.cardNumber.value_or(Text()) == clientTextOf(stored.cardNumber));
    }
    return 0;
}
