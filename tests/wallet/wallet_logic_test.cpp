// The wallet's reply parsing and withdrawal rules, without any window.
#include "protocol/encoding.h"
#include "wallet/wallet_summary.h"
#include "wallet/withdrawal.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The wallet works in GBK, so expected texts written here in UTF-8 are converted before they are
// compared.
Text gbk(const char* utf8) {
    return utf8ToGbk(utf8);
}
Text base64Of(const char* utf8) {
    return base64Encode(utf8);
}

TEST(WalletSummaryReply, NeedsTwoPiecesSeparatedByABar) {
    EXPECT_FALSE(parseWalletSummary(""));
    // Without a bar the reply is refused.
    EXPECT_FALSE(parseWalletSummary("12.5*0"));
    // Only bars: a single empty piece.
    EXPECT_FALSE(parseWalletSummary("|"));
    // Two bars are enough for a reply to be accepted.
    ASSERT_TRUE(parseWalletSummary("||"));
}

TEST(WalletSummaryReply, FieldsInOrderAndMissingOnesEmpty) {
    // Text before the first bar is the rebate details. The second piece splits at stars into
    // balance, pending withdrawal, payout accounts and withdrawn total. A fifth star field
    // ("extra") and a third bar piece ("ignored") are dropped.
    const auto full = parseWalletSummary("QQ==*5|12.5*0*cGF5*100*extra|ignored");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->rebateDetails, "QQ==*5");
    EXPECT_EQ(full->balance, "12.5");
    EXPECT_EQ(full->pendingWithdrawal, "0");
    EXPECT_EQ(full->payoutAccounts, "cGF5");
    EXPECT_EQ(full->withdrawnTotal, "100");

    // Fields missing at the end come back empty instead of failing the parse.
    const auto short_ = parseWalletSummary("|7.25");
    ASSERT_TRUE(short_);
    EXPECT_EQ(short_->rebateDetails, "");
    EXPECT_EQ(short_->balance, "7.25");
    EXPECT_EQ(short_->pendingWithdrawal, "");
    EXPECT_EQ(short_->withdrawnTotal, "");

    // Two adjacent stars give an empty payout field, and the later fields keep their positions.
    const auto gap = parseWalletSummary("|12.5*0**100");
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->payoutAccounts, "");
    EXPECT_EQ(gap->withdrawnTotal, "100");
}

TEST(RebateDetails, NumberedLinesOnlyForEntriesWithAStar) {
    EXPECT_EQ(rebateDetailLines("QQ==*5"), std::vector<Text>{gbk("1.返利账号：A  返利金额：5元")});

    const std::string chinese = base64Of("张三");
    // "noStar" has no star, so it gives no line and takes no number. The "x" after a second star
    // is dropped. "QQ" is Base64 without padding.
    const std::vector<Text> lines = rebateDetailLines("noStar," + chinese + "*3.50*x,QQ*12");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], gbk("1.返利账号：张三  返利金额：3.50元"));
    // Unpadded Base64 leaves zero bytes that end the text.
    EXPECT_EQ(lines[1], gbk("2.返利账号：A  返利金额：12元"));

    // Empty details give no lines.
    EXPECT_TRUE(rebateDetailLines("").empty());
}

TEST(RebateDetails, EntryWithoutAmountIsShownWithAnEmptyAmount) {
    // An entry with a star but nothing after it still gets a numbered line, with the amount left
    // blank.
    const std::vector<Text> lines = rebateDetailLines("QQ==*,QUI=*2");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], gbk("1.返利账号：A  返利金额：元"));
    EXPECT_EQ(lines[1], gbk("2.返利账号：AB  返利金额：2元"));
}

TEST(PendingWithdrawal, AmountNoticeOrNothing) {
    struct Case {
        const char* field;
        std::optional<Text> amount;
        std::optional<Text> notice;
    };
    // An empty field or exactly "0" shows nothing. A positive amount, even with 元 after it, is
    // shown with the standard notice. "0.00", a negative amount or words come back as the notice
    // itself, with no amount.
    const Case cases[] = {
        {"", std::nullopt, std::nullopt},
        {"0", std::nullopt, std::nullopt},
        {"5", Text("5"), pendingWithdrawalNotice()},
        {"12.50元", gbk("12.50元"), pendingWithdrawalNotice()},
        {"0.00", std::nullopt, Text("0.00")},
        {"-3", std::nullopt, Text("-3")},
        {"审核中", std::nullopt, gbk("审核中")},
    };
    for (const Case& c : cases) {
        const PendingDisplay display = pendingDisplay(gbk(c.field));
        EXPECT_EQ(display.amount, c.amount) << c.field;
        EXPECT_EQ(display.notice, c.notice) << c.field;
    }
}

TEST(PayoutText, ReadsAlipayAndBankCard) {
    // Pieces split at "|". "支付宝:" gives the Alipay account. "储蓄卡:" gives a name and a card number
    // split at the space.
    const PayoutAccounts both = parsePayoutText(gbk("支付宝:a|储蓄卡:b c"));
    EXPECT_EQ(both.alipayAccount, Text("a"));
    EXPECT_EQ(both.payeeName, Text("b"));
    EXPECT_EQ(both.cardNumber, Text("c"));

    // A card piece without a space gives neither a name nor a number. An unknown label, a piece
    // without a colon and a piece with an empty label are ignored.
    const PayoutAccounts noSpace = parsePayoutText(gbk("储蓄卡:bc|其他:x|支付宝|:y"));
    EXPECT_FALSE(noSpace.alipayAccount);
    EXPECT_FALSE(noSpace.payeeName);
    EXPECT_FALSE(noSpace.cardNumber);

    // A later 支付宝 piece replaces an earlier one. Card text past the second word ("x") is dropped.
    const PayoutAccounts extra = parsePayoutText(gbk("支付宝:a:b|储蓄卡:王五 6222 x|支付宝:z"));
    EXPECT_EQ(extra.alipayAccount, Text("z"));
    EXPECT_EQ(extra.payeeName, gbk("王五"));
    EXPECT_EQ(extra.cardNumber, Text("6222"));

    // An account that holds ":" comes back whole, or the next withdrawal would pay elsewhere.
    EXPECT_EQ(parsePayoutText(gbk("支付宝:zs:88|")).alipayAccount, Text("zs:88"));
}

TEST(PayoutText, BuiltFromTheBoxesAndReadBack) {
    struct Case {
        const char *alipay, *name, *card, *expected;
    };
    // The Alipay piece is written only when its box is filled. "|" always follows. The card piece
    // is written only when both the name and the number are given, with the spaces taken out of
    // the number.
    const Case cases[] = {
        {"pay@example.com", "", "", "支付宝:pay@example.com|"},
        {"", "李四", "6222020000", "|储蓄卡:李四 6222020000"},
        {"a", "李四", "6222", "支付宝:a|储蓄卡:李四 6222"},
        {"", "李四", "", "|"},
        {"", "", "6222", "|"},
        {"", "李四", "6222 0200 1122 3344", "|储蓄卡:李四 6222020011223344"},
        {"zs:88", "李四", " 6222  0200 ", "支付宝:zs:88|储蓄卡:李四 62220200"},
    };
    for (const Case& c : cases) {
        const Text payout = buildPayoutText(gbk(c.alipay), gbk(c.name), gbk(c.card));
        EXPECT_EQ(payout, gbk(c.expected)) << c.expected;
        const PayoutAccounts read = parsePayoutText(payout);
        // Reading the built text back gives the same Alipay account, or an empty one. When a card
        // is read, it gives the same name and a number without spaces.
        EXPECT_EQ(read.alipayAccount.value_or(""), gbk(c.alipay)) << c.expected;
        if (read.cardNumber) {
            EXPECT_EQ(read.payeeName, gbk(c.name)) << c.expected;
            EXPECT_EQ(read.cardNumber->find(' '), Text::npos) << c.expected;
        }
    }
}

TEST(PayoutText, Base64FieldDecodedToGbk) {
    // The field is decoded from Base64 and the result converted to GBK. An empty field gives an
    // empty text.
    EXPECT_EQ(decodeBase64Field(base64Of("支付宝:王@x.cn|")), gbk("支付宝:王@x.cn|"));
    EXPECT_EQ(decodeBase64Field(""), "");
}

TEST(WalletTotal, SumsTheThreeAmountsInGeneralFormat) {
    // The sum is printed in its shortest form, so 0.1 + 0.2 gives "0.3". "abc" counts as 0, and
    // "8元" counts as 8 by its leading number.
    EXPECT_EQ(walletTotal("12.5", "100", "0"), "112.5");
    EXPECT_EQ(walletTotal("50", "45", "5"), "100");
    EXPECT_EQ(walletTotal("0.1", "0.2", "0"), "0.3");
    EXPECT_EQ(walletTotal(gbk("abc"), gbk("8元"), "0"), "8");
}

TEST(WithdrawalAmount, NormalisedBetweenZeroAndTheBalanceWholePart) {
    struct Case {
        const char *amount, *balance, *expected;
    };
    // An amount above the balance comes down to the balance's whole part (13 with 12.5 gives 12).
    // An equal 0.5 against a balance of 0.5 gives 0. Negative, empty and non-numeric amounts, or a
    // bad balance, give "0". An amount in range is returned as typed, so "05" and "12.5" stay.
    const Case cases[] = {
        {"11", "10", "10"},  {"10", "10", "10"}, {"0", "10", "0"},         {"-1", "10", "0"},
        {"", "10", "0"},     {"1", "0", "0"},    {"12.5", "12.5", "12.5"}, {"13", "12.5", "12"},
        {"0.5", "0.5", "0"}, {"05", "10", "05"}, {"abc", "10", "0"},       {"1", "-3", "0"},
        {"5", "abc", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalisedWithdrawalAmount(c.amount, c.balance), c.expected)
            << c.amount << " with balance " << c.balance;
    }
}

TEST(WithdrawalAmount, StepsByWholeYuan) {
    // A step adds or subtracts one from the whole part: "12.5" + 1 gives "13" and empty counts as
    // 0. There is no floor, so 0 - 1 gives "-1". Values past the 64-bit range saturate at
    // 9223372036854775807.
    EXPECT_EQ(steppedWithdrawalAmount("10", +1), "11");
    EXPECT_EQ(steppedWithdrawalAmount("1", -1), "0");
    EXPECT_EQ(steppedWithdrawalAmount("0", -1), "-1");
    EXPECT_EQ(steppedWithdrawalAmount("12.5", +1), "13");
    EXPECT_EQ(steppedWithdrawalAmount("", +1), "1");
    EXPECT_EQ(steppedWithdrawalAmount("99999999999999999999", +1), "9223372036854775807");
}

TEST(WithdrawalChecks, InTheirOrder) {
    struct Case {
        const char *amount, *alipay, *name, *card;
        WithdrawalCheck expected;
    };
    // The checks run in order. Empty or exactly "0" is amountZero, so "00" falls to amountBelowOne
    // like "0.5". Then a filled Alipay box asks for Alipay confirmation, even when a card is
    // given. Otherwise a name and a card ask for bank-card confirmation, and anything less has no
    // payout account.
    const Case cases[] = {
        {"", "a", "b", "c", WithdrawalCheck::amountZero},
        {"0", "a", "", "", WithdrawalCheck::amountZero},
        {"0.5", "a", "", "", WithdrawalCheck::amountBelowOne},
        {"00", "a", "", "", WithdrawalCheck::amountBelowOne},
        {"5", "a", "b", "c", WithdrawalCheck::confirmAlipay},
        {"5", "", "b", "c", WithdrawalCheck::confirmBankCard},
        {"5", "", "b", "", WithdrawalCheck::noPayoutAccount},
        {"5", "", "", "c", WithdrawalCheck::noPayoutAccount},
        {"12.5", "a", "", "", WithdrawalCheck::confirmAlipay},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkWithdrawal(c.amount, c.alipay, c.name, c.card), c.expected) << c.amount;
    }
}

TEST(WithdrawalChecks, ConfirmationTexts) {
    // The amount and the accounts are put into the question exactly as given.
    EXPECT_EQ(alipayConfirmation("10", "pay@x.cn"), gbk("您确定将10元提现到支付宝 pay@x.cn 吗？"));
    EXPECT_EQ(bankCardConfirmation("3", gbk("李四"), "6222"),
              gbk("您确定将3元提现到 李四 的银行卡 6222 中吗？"));
}

TEST(WithdrawalReplies, StatusAndMessage) {
    using Outcome = WithdrawalReply::Outcome;
    // The status is the text before the first star, and the message runs up to the next star.
    // Status "cg" is accepted, with fromService set.
    const WithdrawalReply accepted = parseWithdrawalReply(gbk("cg*申请已提交*x"));
    EXPECT_EQ(accepted.outcome, Outcome::accepted);
    EXPECT_EQ(accepted.message, gbk("申请已提交"));
    EXPECT_TRUE(accepted.fromService);

    const WithdrawalReply refused = parseWithdrawalReply(gbk("sb*余额不足"));
    EXPECT_EQ(refused.outcome, Outcome::refused);
    EXPECT_EQ(refused.message, gbk("余额不足"));

    // The status is matched case-sensitively, so "CG" or an empty status is refused. An empty
    // reply, or one without a star such as an HTML page, counts as a network error.
    EXPECT_EQ(parseWithdrawalReply("CG*x").outcome, Outcome::refused);
    EXPECT_EQ(parseWithdrawalReply("*x").outcome, Outcome::refused);
    EXPECT_EQ(parseWithdrawalReply("").outcome, Outcome::networkError);
    EXPECT_EQ(parseWithdrawalReply("<html>cg</html>").outcome, Outcome::networkError);
}

TEST(WithdrawalReplies, WithoutMessageStillTellsTheOutcome) {
    // When the message is empty, a built-in text for the outcome stands in and fromService is
    // false.
    const WithdrawalReply accepted = parseWithdrawalReply("cg*");
    EXPECT_EQ(accepted.outcome, WithdrawalReply::Outcome::accepted);
    EXPECT_FALSE(accepted.fromService);
    EXPECT_EQ(accepted.message, gbk("提现申请已提交，请等待处理。"));

    const WithdrawalReply refused = parseWithdrawalReply("no*");
    EXPECT_EQ(refused.outcome, WithdrawalReply::Outcome::refused);
    EXPECT_EQ(refused.message, gbk("提现申请未被受理，请稍后重试。"));
}

} // namespace
} // namespace velmora
