// The wallet summary in the client's two-part format and the withdrawal rules.
#include "service_engines.h"
#include "service_http.h"

#include "wallet/wallet_summary.h"
#include "wallet/withdrawal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace velmora::service::testing {
namespace {

// Adds nothing to OnEachEngine; its test builds its own demo-seeded ServiceProcess, so no member
// is set up here.
class DemoWallet : public OnEachEngine {};

// The summary as the wallet window reads it, through its own readers.
struct Summary {
    std::vector<Text> rebateLines; // as the details list shows them
    // Kept as the text the reply carries, so tests compare strings such as "42.5" and "0", not
    // numbers.
    Text balance, pending, withdrawn;
    Text payout;                   // decoded to GBK
    velmora::PayoutAccounts boxes; // what the payout boxes are filled with
};

// Reads the reply with the client's own parser, then decodes the payout accounts and splits them
// into the payout boxes. When parsing fails it records the failure and returns an empty Summary,
// so the caller's checks fail instead of reading absent fields.
Summary readSummary(const Text& reply) {
    const auto parsed = parseWalletSummary(reply);
    EXPECT_TRUE(parsed) << reply;
    if (!parsed) {
        return {};
    }
    // Every field is sent, so none keeps the window's reset value by accident.
    EXPECT_EQ(splitText(splitText(reply, '|').at(1), '*').size(), 4u) << reply;
    // The payout accounts travel Base64-encoded; tests compare the decoded bytes with gbk(...)
    // text.
    const Text payout = decodeBase64Field(parsed->payoutAccounts);
    return {rebateDetailLines(parsed->rebateDetails),
            parsed->balance,
            parsed->pendingWithdrawal,
            parsed->withdrawnTotal,
            payout,
            parsePayoutText(payout)};
}

// Each test starts a fresh service holding member 张三 (password abc) with two rebates, 12.5 + 30,
// so the starting balance is 42.5.
class Wallet : public OnEachEngine {
protected:
    void SetUp() override {
        ASSERT_TRUE(service.addMember("张三", "abc"));
        ASSERT_TRUE(service.addRebate("张三", "小王", "12.5"));
        ASSERT_TRUE(service.addRebate("张三", "lucky8", "30"));
    }

    // Asks the service through the wallet request with the right password on every call, so each
    // summary shows the state left by the calls before it.
    Summary summary() { return readSummary(get(service, walletTarget("张三", "abc")).text()); }
    // Amount and payout go as raw strings, so malformed amounts reach the service and are refused
    // there.
    WithdrawalReply withdraw(const std::string& amount, const std::string& payout) {
        return parseWithdrawalReply(
            get(service, withdrawalTarget("张三", "abc", amount, payout)).text());
    }

    ServiceProcess service;
};

// Lines are numbered in the order the rebates were added and show each amount as it was entered,
// followed by 元.
TEST_P(Wallet, SummaryListsRebatesAndFigures) {
    const Summary s = summary();
    EXPECT_EQ(s.rebateLines, (std::vector<Text>{gbk("1.返利账号：小王  返利金额：12.5元"),
                                                gbk("2.返利账号：lucky8  返利金额：30元")}));
    EXPECT_EQ(s.balance, "42.5");
    EXPECT_EQ(s.pending, "0") << "exactly 0, or the client shows it as a notice";
    // No withdrawal has been accepted yet, so no payout accounts are kept.
    EXPECT_EQ(s.payout, "");
    EXPECT_EQ(s.withdrawn, "0");
}

// A wrong password and an unknown member both get a reply without '|', so the client finds no
// summary part.
TEST_P(Wallet, SummaryOfAWrongPasswordHasNoSummaryPart) {
    EXPECT_EQ(get(service, walletTarget("张三", "abd")).text().find('|'), Text::npos);
    EXPECT_EQ(get(service, walletTarget("李四", "abc")).text().find('|'), Text::npos);
}

// The payout text holds an Alipay part and a bank card part, separated by '|'. Trace: 42.5 − 40
// leaves 2.5; the 40 moves to pending, and withdrawn stays 0 until the request is approved.
TEST_P(Wallet, WithdrawalMovesTheAmountToPendingAndKeepsThePayoutAccounts) {
    const auto accepted = withdraw("40", "支付宝:zs@example.com|储蓄卡:张三 6222000011112222");
    EXPECT_EQ(accepted.outcome, WithdrawalReply::Outcome::accepted);
    EXPECT_TRUE(accepted.fromService);
    const Summary s = summary();
    EXPECT_EQ(s.balance, "2.5");
    EXPECT_EQ(s.pending, "40");
    EXPECT_EQ(s.withdrawn, "0");
    EXPECT_EQ(s.payout, gbk("支付宝:zs@example.com|储蓄卡:张三 6222000011112222"));
    // A nonzero pending figure makes the client show its pending notice instead of the number.
    EXPECT_EQ(pendingDisplay(s.pending).notice, pendingWithdrawalNotice());

    // The withdrawals listing prints the Alipay account, then a tab and the status.
    const auto list = service.run({"withdrawals"});
    EXPECT_NE(list.out.find("支付宝:zs@example.com\tpending"), std::string::npos) << list.out;
}

// The leading '|' leaves the Alipay part empty. The spaces between digit groups are dropped both
// in the kept accounts and in the listed destination.
TEST_P(Wallet, ACardNumberTypedInGroupsIsPaidToAndShownWhole) {
    const auto accepted = withdraw("10", "|储蓄卡:李四 6222 0200 1122 3344");
    EXPECT_EQ(accepted.outcome, WithdrawalReply::Outcome::accepted) << accepted.message;
    const Summary s = summary();
    EXPECT_EQ(s.payout, gbk("|储蓄卡:李四 6222020011223344"));
    EXPECT_EQ(s.boxes.payeeName, gbk("李四"));
    EXPECT_EQ(s.boxes.cardNumber, Text("6222020011223344"));
    const auto list = service.run({"withdrawals"});
    EXPECT_NE(list.out.find("储蓄卡:李四 6222020011223344\tpending"), std::string::npos)
        << list.out;
}

// Every case must be refused by the service itself (fromService), not by the client. The message
// is checked only where a reason is given.
TEST_P(Wallet, WithdrawalRefusals) {
    struct Case {
        const char* name;
        std::string amount;
        std::string payout;
        std::string reason; // what the member is told, when it matters here
    };
    // Amounts must be whole, positive and no more than the 42.5 balance: "12.5", "0", "-5", "" and
    // "43" all fail. The 33O4 case has a letter O in the last group, so the whole card number is
    // checked, not just its first group.
    for (const auto& c : std::vector<Case>{
             {"fraction", "12.5", "支付宝:a", ""},
             {"zero", "0", "支付宝:a", ""},
             {"negative", "-5", "支付宝:a", ""},
             {"empty", "", "支付宝:a", ""},
             {"above balance", "43", "支付宝:a", ""},
             {"huge", "99999999999999999999", "支付宝:a", ""},
             {"not a number", "ten", "支付宝:a", ""},
             {"no payout", "10", "|", ""},
             {"bank card without number", "10", "|储蓄卡:张三", ""},
             {"only the first group of the card was kept before", "10",
              "|储蓄卡:李四 6222 0200 1122 33O4", "储蓄卡卡号应为12到23位数字，请核对后重新填写"},
             {"card number too short", "10", "|储蓄卡:李四 6222",
              "储蓄卡卡号应为12到23位数字，请核对后重新填写"},
             {"payee name with a space", "10", "|储蓄卡:李 四 6222020011223344",
              "收款人姓名不能含有空格，请重新填写"},
             {"no payee name", "10", "|储蓄卡:6222 0200 1122 3344",
              "请在储蓄卡卡号前填写收款人姓名"},
             {"empty Alipay account", "10", "支付宝:|", ""},
         }) {
        const auto reply = withdraw(c.amount, c.payout);
        EXPECT_EQ(reply.outcome, WithdrawalReply::Outcome::refused) << c.name;
        EXPECT_TRUE(reply.fromService) << c.name;
        if (!c.reason.empty()) {
            EXPECT_EQ(reply.message, gbk(c.reason)) << c.name;
        }
    }
    // After every refusal the balance is still the original 42.5.
    EXPECT_EQ(summary().balance, "42.5");
    EXPECT_EQ(summary().payout, "") << "a refused request keeps no accounts";
    // The right amount and payout are still refused under a wrong password.
    const auto wrongPassword = parseWithdrawalReply(
        get(service, withdrawalTarget("张三", "abd", "10", "支付宝:a")).text());
    EXPECT_EQ(wrongPassword.outcome, WithdrawalReply::Outcome::refused);
}

// The refused second request creates no record, so the next accepted one is number 2. Trace:
// reject 1 returns the 10, giving 42.5; withdrawing 42 leaves 0.5; approving 2 moves the 42 to
// withdrawn; a second approval of 2 fails.
TEST_P(Wallet, OnlyOnePendingWithdrawalAndDecisionsSettleIt) {
    constexpr auto accepted = WithdrawalReply::Outcome::accepted;
    constexpr auto refused = WithdrawalReply::Outcome::refused;
    EXPECT_EQ(withdraw("10", "|储蓄卡:张三 6222020011223344").outcome, accepted);
    EXPECT_EQ(withdraw("10", "支付宝:a").outcome, refused) << "one is pending";

    EXPECT_EQ(service.run({"withdrawals", "--reject", "1"}).exitStatus, 0);
    EXPECT_EQ(summary().balance, "42.5") << "a rejected withdrawal returns the money";
    EXPECT_EQ(withdraw("42", "支付宝:a").outcome, accepted);
    EXPECT_EQ(service.run({"withdrawals", "--approve", "2"}).exitStatus, 0);
    EXPECT_NE(service.run({"withdrawals", "--approve", "2"}).exitStatus, 0) << "decided already";
    const Summary s = summary();
    EXPECT_EQ(s.balance, "0.5");
    EXPECT_EQ(s.pending, "0");
    EXPECT_EQ(s.withdrawn, "42");
}

// 24 threads each ask for the whole balance at once. Exactly one may be accepted; each of the
// others is refused, either because a withdrawal is pending or because the balance is too low.
TEST_P(Wallet, ParallelWithdrawalsOfTheWholeBalanceOnlyOneSucceeds) {
    // 42.5 + 7.5 makes the balance exactly 50.
    ASSERT_TRUE(service.addRebate("张三", "阿强", "7.5")); // balance 50
    constexpr int attempts = 24;
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < attempts; ++i) {
        threads.emplace_back([&] {
            const auto reply = parseWithdrawalReply(
                get(service, withdrawalTarget("张三", "abc", "50", "支付宝:a")).text());
            (reply.outcome == WithdrawalReply::Outcome::accepted ? accepted : refused)++;
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // The accepted request took everything, so 50 is pending and nothing is left.
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(refused, attempts - 1);
    const Summary s = summary();
    EXPECT_EQ(s.balance, "0");
    EXPECT_EQ(s.pending, "50");
}

// The demo member comes with three rebates totalling 50.5.
TEST_P(DemoWallet, DemoMemberHasRebates) {
    ServiceProcess service(velmora::testing::withDemo());
    const Summary s = readSummary(get(service, walletTarget("demo", "12345")).text());
    EXPECT_EQ(s.rebateLines.size(), 3u);
    EXPECT_EQ(s.balance, "50.5");
}

// Runs every test of both fixtures once per database engine.
VELMORA_ON_EACH_ENGINE(Wallet);
VELMORA_ON_EACH_ENGINE(DemoWallet);

} // namespace
} // namespace velmora::service::testing
