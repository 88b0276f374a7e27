// The wallet summary in the client's two-part format and the withdrawal rules.
#include "service_http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace velmora::service::testing {
namespace {

struct Summary {
    std::vector<std::pair<Text, Text>> rebates; // account (GBK), amount
    Text balance, pending, payout, withdrawn;   // payout decoded to GBK
};

// Read as the wallet window reads it.
Summary readSummary(const Text& reply) {
    Summary summary;
    const auto parts = splitText(reply, '|');
    EXPECT_GE(parts.size(), 2u) << reply;
    if (parts.size() < 2) {
        return summary;
    }
    for (const auto& entry : splitText(parts[0], ',')) {
        const auto fields = splitText(entry, '*');
        EXPECT_EQ(fields.size(), 2u) << entry;
        summary.rebates.emplace_back(utf8ToGbk(textOf(base64Decode(fields[0]))), fields.at(1));
    }
    const auto fields = splitText(parts[1], '*');
    EXPECT_EQ(fields.size(), 4u) << parts[1];
    summary.balance = fields.at(0);
    summary.pending = fields.at(1);
    summary.payout = utf8ToGbk(textOf(base64Decode(fields.at(2))));
    summary.withdrawn = fields.at(3);
    return summary;
}

class Wallet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service.addMember("张三", "abc"));
        ASSERT_TRUE(service.addRebate("张三", "小王", "12.5"));
        ASSERT_TRUE(service.addRebate("张三", "lucky8", "30"));
    }

    Summary summary() { return readSummary(get(service, walletTarget("张三", "abc")).text()); }
    TextList withdraw(const std::string& amount, const std::string& payout) {
        return splitText(get(service, withdrawalTarget("张三", "abc", amount, payout)).text(), '*');
    }

    ServiceProcess service;
};

TEST_F(Wallet, SummaryListsRebatesAndFigures) {
    const Summary s = summary();
    ASSERT_EQ(s.rebates.size(), 2u);
    EXPECT_EQ(s.rebates[0], std::make_pair(gbk("小王"), Text("12.5")));
    EXPECT_EQ(s.rebates[1], std::make_pair(Text("lucky8"), Text("30")));
    EXPECT_EQ(s.balance, "42.5");
    EXPECT_EQ(s.pending, "0") << "exactly 0, or the client shows it as a notice";
    EXPECT_EQ(s.payout, "");
    EXPECT_EQ(s.withdrawn, "0");
}

TEST_F(Wallet, SummaryOfAWrongPasswordHasNoSummaryPart) {
    EXPECT_EQ(get(service, walletTarget("张三", "abd")).text().find('|'), Text::npos);
    EXPECT_EQ(get(service, walletTarget("李四", "abc")).text().find('|'), Text::npos);
}

TEST_F(Wallet, WithdrawalMovesTheAmountToPendingAndKeepsThePayoutAccounts) {
    const auto accepted = withdraw("40", "支付宝:zs@example.com|储蓄卡:张三 6222000011112222");
    ASSERT_EQ(accepted.size(), 2u);
    EXPECT_EQ(accepted[0], "cg");
    const Summary s = summary();
    EXPECT_EQ(s.balance, "2.5");
    EXPECT_EQ(s.pending, "40");
    EXPECT_EQ(s.withdrawn, "0");
    EXPECT_EQ(s.payout, gbk("支付宝:zs@example.com|储蓄卡:张三 6222000011112222"));

    const auto list = service.run({"withdrawals"});
    EXPECT_NE(list.out.find("支付宝:zs@example.com\tpending"), std::string::npos) << list.out;
}

TEST_F(Wallet, WithdrawalRefusals) {
    struct Case {
        const char* why;
        std::string amount;
        std::string payout;
    };
    for (const auto& c : std::vector<Case>{
             {"fraction", "12.5", "支付宝:a"},
             {"zero", "0", "支付宝:a"},
             {"negative", "-5", "支付宝:a"},
             {"empty", "", "支付宝:a"},
             {"above balance", "43", "支付宝:a"},
             {"huge", "99999999999999999999", "支付宝:a"},
             {"not a number", "ten", "支付宝:a"},
             {"no payout", "10", "|"},
             {"bank card without number", "10", "|储蓄卡:张三"},
             {"empty Alipay account", "10", "支付宝:|"},
         }) {
        const auto reply = withdraw(c.amount, c.payout);
        ASSERT_EQ(reply.size(), 2u) << c.why;
        EXPECT_EQ(reply[0], "sb") << c.why;
        EXPECT_FALSE(reply[1].empty()) << c.why;
    }
    EXPECT_EQ(summary().balance, "42.5");
    const auto wrongPassword =
        splitText(get(service, withdrawalTarget("张三", "abd", "10", "支付宝:a")).text(), '*');
    EXPECT_EQ(wrongPassword.at(0), "sb");
}

TEST_F(Wallet, OnlyOnePendingWithdrawalAndDecisionsSettleIt) {
    EXPECT_EQ(withdraw("10", "|储蓄卡:张三 6222").at(0), "cg");
    EXPECT_EQ(withdraw("10", "支付宝:a").at(0), "sb") << "one is pending";

    EXPECT_EQ(service.run({"withdrawals", "--reject", "1"}).exitStatus, 0);
    EXPECT_EQ(summary().balance, "42.5") << "a rejected withdrawal returns the money";
    EXPECT_EQ(withdraw("42", "支付宝:a").at(0), "cg");
    EXPECT_EQ(service.run({"withdrawals", "--approve", "2"}).exitStatus, 0);
    EXPECT_NE(service.run({"withdrawals", "--approve", "2"}).exitStatus, 0) << "decided already";
    const Summary s = summary();
    EXPECT_EQ(s.balance, "0.5");
    EXPECT_EQ(s.pending, "0");
    EXPECT_EQ(s.withdrawn, "42");
}

TEST_F(Wallet, ParallelWithdrawalsOfTheWholeBalanceOnlyOneSucceeds) {
    ASSERT_TRUE(service.addRebate("张三", "阿强", "7.5")); // balance 50
    constexpr int attempts = 24;
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < attempts; ++i) {
        threads.emplace_back([&] {
            const auto reply = splitText(
                get(service, withdrawalTarget("张三", "abc", "50", "支付宝:a")).text(), '*');
            (reply.empty() ? refused : reply[0] == "cg" ? accepted : refused)++;
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(refused, attempts - 1);
    const Summary s = summary();
    EXPECT_EQ(s.balance, "0");
    EXPECT_EQ(s.pending, "50");
}

TEST(DemoWallet, DemoMemberHasRebates) {
    ServiceProcess service(velmora::testing::withDemo());
    const Summary s = readSummary(get(service, walletTarget("demo", "12345")).text());
    EXPECT_EQ(s.rebates.size(), 3u);
    EXPECT_EQ(s.balance, "50.5");
}

} // namespace
} // namespace velmora::service::testing
