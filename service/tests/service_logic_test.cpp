// The service's pure rules: calendar and periods, the query reading, money texts and the ranking
// behind the recommendation.
#include "service/calendar.h"
#include "service/client_address.h"
#include "service/lottery_handlers.h"
#include "service/money.h"
#include "service/pages.h"
#include "service/payout.h"
#include "service/query.h"
#include "service/recommendation.h"
#include "service/text_rules.h"
#include "wallet/wallet_summary.h"

#include <gtest/gtest.h>

namespace velmora::service {
namespace {

// The period is two year digits followed by the three-digit count of draw days so far. Friday,
// Sunday and Tuesday are draw days here, and Saturday and Monday are not, so Saturday Jan 2 adds
// nothing to the count.
TEST(Calendar, PeriodsCountTheDrawDaysOfTheYear) {
    // 2021-01-01 was a Friday: the first draw day of 2021.
    EXPECT_EQ(calendarPeriod(*parseDate("2021-01-01")), "21001");
    EXPECT_EQ(calendarPeriod(*parseDate("2021-01-03")), "21002");
    EXPECT_EQ(calendarPeriod(*parseDate("2021-01-05")), "21003");
    EXPECT_FALSE(isDrawDay(*parseDate("2021-01-04")));
}

// nextPeriod counts on within the year. After 24151, drawn on Tuesday 2024-12-31, it restarts at
// 001 with the new year's digits, giving 25001.
TEST(Calendar, NextPeriodContinuesTheYearOrRestartsIt) {
    EXPECT_EQ(nextPeriod("20100", *parseDate("2020-10-13")), "20101");
    EXPECT_EQ(nextPeriod("24150", *parseDate("2024-12-29")), "24151"); // Tuesday 31st
    EXPECT_EQ(nextPeriod("24151", *parseDate("2024-12-31")), "25001");
}

// Stepping one month back from March 31 lands on February's last day, the 29th in the leap year
// 2024. parseDate refuses a day that does not exist and a month written without its leading zero.
TEST(Calendar, MonthsBeforeClampsToShorterMonths) {
    EXPECT_EQ(formatDate(monthsBefore(*parseDate("2024-03-31"), 1)), "2024-02-29");
    EXPECT_EQ(formatDate(monthsBefore(*parseDate("2024-01-15"), 36)), "2021-01-15");
    EXPECT_FALSE(parseDate("2023-02-29"));
    EXPECT_FALSE(parseDate("2023-1-05"));
}

// A value keeps its own '=' signs, so "YQ==" survives, and percent escapes are decoded, so %2E
// gives ".". The first of two "zh" items wins. A key without '=' reads as an empty value, while an
// absent key gives no value at all.
TEST(QueryReading, ValuesRunToTheNextAmpersandWithTheirEqualsSigns) {
    const auto query = Query::parse("/payjs/dl.php?zh=YQ==&mm=Pj4@&tx=12%2E5&zh=other&flag");
    EXPECT_EQ(query.value("zh"), "YQ==");
    EXPECT_EQ(query.value("mm"), "Pj4@");
    EXPECT_EQ(query.value("tx"), "12.5");
    EXPECT_EQ(query.value("flag"), "");
    EXPECT_FALSE(query.value("lx"));
}

TEST(HostDiscovery, NamesTheListeningAddressOnlyWhenItIsAConcreteOne) {
    struct Case {
        const char* name;
        std::string listenHost, publicHost, announced;
    };
    for (const Case& c : std::vector<Case>{
             {"loopback", "127.0.0.1", "", "127.0.0.1:18080"},
             {"one interface", "192.168.1.20", "", "192.168.1.20:18080"},
             {"host name", "lottery.lan", "", "lottery.lan:18080"},
             {"IPv6 loopback", "::1", "", "[::1]:18080"},
             {"any IPv4 address", "0.0.0.0", "", ""},
             {"any IPv6 address", "::", "", ""},
             {"any IPv6 address in brackets", "[::]", "", ""},
             {"public host wins", "0.0.0.0", "lottery.example", "lottery.example"},
             {"public host wins over a concrete one", "127.0.0.1", "lottery.example:80",
              "lottery.example:80"},
         }) {
        ServiceSettings settings;
        settings.listenHost = c.listenHost;
        settings.publicHost = c.publicHost;
        EXPECT_EQ(announcedHost(settings, 18080), c.announced) << c.name;
    }
}

// The header's address replaces the peer only when the peer is in the trusted list, an IPv4-mapped
// IPv6 peer counting as its IPv4 form. It must also be a single address with no port. IPv6 results
// come back lowercased, and every other case falls back to the peer.
TEST(ClientAddress, OnlyATrustedProxyNamesTheClientsAddress) {
    struct Case {
        const char* name;
        std::string peer, realIp, address;
    };
    const std::vector<std::string> trusted = {"10.0.0.5", "::1"};
    for (const Case& c : std::vector<Case>{
             {"no header", "10.0.0.5", "", "10.0.0.5"},
             {"trusted proxy", "10.0.0.5", "203.0.113.9", "203.0.113.9"},
             {"trusted proxy, IPv6 client", "10.0.0.5", "2001:DB8::1", "2001:db8::1"},
             {"trusted proxy over IPv6", "::1", "203.0.113.9", "203.0.113.9"},
             {"trusted proxy as a mapped IPv4 peer", "::ffff:10.0.0.5", "203.0.113.9",
              "203.0.113.9"},
             {"anyone else's header is ignored", "198.51.100.7", "203.0.113.9", "198.51.100.7"},
             {"a header that is no address", "10.0.0.5", "203.0.113.9, 10.0.0.1", "10.0.0.5"},
             {"a header with a port", "10.0.0.5", "203.0.113.9:4000", "10.0.0.5"},
         }) {
        EXPECT_EQ(requestingAddress(c.peer, c.realIp, trusted), c.address) << c.name;
    }
    // canonicalAddress unwraps a mapped IPv4 address whatever the case of its prefix, and gives no
    // value for a host name.
    EXPECT_EQ(canonicalAddress("::FFFF:127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(canonicalAddress("localhost"), std::nullopt);
}

// A bank-card item is "储蓄卡:", a name, a space, then 12 to 23 digits that may come in
// space-separated groups. The kept text joins the groups and collapses runs of spaces. A letter O
// among the digits, a missing number or one glued to the name gets the card refusal; a blank name
// and a name with an inner space each get their own refusal.
TEST(PayoutText, CardNumbersAreTheTrailingDigitGroupsAndTheNameStandsBeforeThem) {
    constexpr const char* badCard = "储蓄卡卡号应为12到23位数字，请核对后重新填写";
    constexpr const char* noName = "请在储蓄卡卡号前填写收款人姓名";
    constexpr const char* spacedName = "收款人姓名不能含有空格，请重新填写";
    constexpr const char* noAccount = "请填写支付宝账号，或完整填写收款人姓名和储蓄卡卡号";
    struct Case {
        const char* name;
        std::string sent;
        std::string kept;    // the payout text stored for the member
        std::string refusal; // or why it is refused
    };
    // An Alipay item keeps everything after its first colon, and only the first item of each key
    // counts. A bad card refuses the whole text even beside a valid Alipay account, and an empty
    // account alone is refused as no account.
    for (const Case& c : std::vector<Case>{
             {"card in groups", "|储蓄卡:李四 6222 0200 1122 3344", "|储蓄卡:李四 6222020011223344",
              ""},
             {"card in one piece", "|储蓄卡:李四 6222020011223344", "|储蓄卡:李四 6222020011223344",
              ""},
             {"runs of spaces", "|储蓄卡: 李四  6222  0200 1122 3344 ",
              "|储蓄卡:李四 6222020011223344", ""},
             {"12 digits", "|储蓄卡:李四 6222 0200 1122", "|储蓄卡:李四 622202001122", ""},
             {"23 digits", "|储蓄卡:李四 62220200112233445566778",
              "|储蓄卡:李四 62220200112233445566778", ""},
             {"11 digits", "|储蓄卡:李四 6222 0200 112", "", badCard},
             {"24 digits", "|储蓄卡:李四 6222 0200 1122 3344 5566 7788", "", badCard},
             {"first group only was kept before", "|储蓄卡:李四 6222 02O0 1122 3344", "", badCard},
             {"no number", "|储蓄卡:李四", "", badCard},
             {"number glued to the name", "|储蓄卡:李四6222020011223344", "", badCard},
             {"no name", "|储蓄卡:6222020011223344", "", noName},
             {"name of spaces", "|储蓄卡:   6222020011223344", "", noName},
             {"name with a space", "|储蓄卡:李 四 6222020011223344", "", spacedName},
             {"Alipay account with a colon", "支付宝:zs:88|", "支付宝:zs:88|", ""},
             {"Alipay and card", "支付宝:zs@example.com|储蓄卡:李四 6222 0200 1122 3344",
              "支付宝:zs@example.com|储蓄卡:李四 6222020011223344", ""},
             {"Alipay beside a bad card", "支付宝:zs@example.com|储蓄卡:李四 6222", "", badCard},
             {"first item of a key counts", "支付宝:a|支付宝:b|", "支付宝:a|", ""},
             {"nothing", "|", "", noAccount},
             {"empty Alipay account", "支付宝:|", "", noAccount},
         }) {
        const PayoutReading reading = readPayoutText(c.sent);
        EXPECT_EQ(reading.refusal, c.refusal) << c.name;
        // A refused text has no accounts to compare, so the round trip below runs only for
        // accepted ones.
        if (!c.refusal.empty()) {
            continue;
        }
        EXPECT_EQ(reading.accounts.text(), c.kept) << c.name;
        // The wallet window reads the kept text back into its three boxes unchanged.
        const velmora::PayoutAccounts boxes = parsePayoutText(utf8ToGbk(c.kept));
        if (reading.accounts.hasAlipay()) {
            EXPECT_EQ(boxes.alipayAccount, utf8ToGbk(reading.accounts.alipay)) << c.name;
        }
        if (reading.accounts.hasBankCard()) {
            EXPECT_EQ(boxes.payeeName, utf8ToGbk(reading.accounts.payeeName)) << c.name;
            EXPECT_EQ(boxes.cardNumber, reading.accounts.cardNumber) << c.name;
        }
        // And what those boxes send again reads the same.
        const Text resent =
            buildPayoutText(boxes.alipayAccount.value_or(""), boxes.payeeName.value_or(""),
                            boxes.cardNumber.value_or(""));
        // Rebuilding the text from the three boxes and reading it again must give the same kept
        // text, so the service and the wallet cannot drift apart.
        EXPECT_EQ(readPayoutText(gbkToUtf8(resent)).accounts.text(), c.kept) << c.name;
    }
}

// Amounts are integer hundredths of a yuan: "12.5" is 1250 and "0.05" is 5. More than two decimals
// or a sign is refused, and formatting drops trailing zeros. parseWholeYuan takes only a positive
// whole number of bounded length, refusing 0, "7.0" and a ten-digit number.
TEST(Money, YuanTextsRoundTripExactly) {
    EXPECT_EQ(parseYuan("12.5"), 1250);
    EXPECT_EQ(parseYuan("0.05"), 5);
    EXPECT_FALSE(parseYuan("1.234"));
    EXPECT_FALSE(parseYuan("-1"));
    EXPECT_EQ(formatYuan(1250), "12.5");
    EXPECT_EQ(formatYuan(1205), "12.05");
    EXPECT_EQ(formatYuan(0), "0");
    EXPECT_EQ(parseWholeYuan("7"), 700);
    EXPECT_FALSE(parseWholeYuan("0"));
    EXPECT_FALSE(parseWholeYuan("7.0"));
    EXPECT_FALSE(parseWholeYuan("1234567890"));
}

// Draws are listed newest first, one digit per position. Traced for position 1: digit 1's two
// older draws sum to 1.76, above digit 2's single newest draw at 1, so 1 ranks first although 2
// was drawn most recently.
TEST(Recommendation, RecentDrawsOutweighOlderOnesAndTiesGoToTheMoreRecentDigit) {
    // Position 1: "1" twice long ago, "2" once most recently -> 1 + 0.95^k comparisons.
    const auto result = recommend({"2000000", "3000000", "1000000", "1000000"});
    const auto& first = result.positions[0];
    // Scores: 2 -> 1, 3 -> 0.95, 1 -> 0.9025 + 0.857375 = 1.76.
    EXPECT_EQ(first.digitsByRank[0], 1);
    EXPECT_EQ(first.digitsByRank[1], 2);
    EXPECT_EQ(first.digitsByRank[2], 3);
    // Digits never drawn follow in ascending order.
    EXPECT_EQ(first.digitsByRank[3], 0);
    EXPECT_EQ(first.digitsByRank[9], 9);
    const std::string reply = recommendationReply(result);
    // The part before the first '|' lists all ten digits in rank order: the first eight in
    // '*'-joined pairs, then 8 and 9 alone.
    EXPECT_EQ(reply.substr(0, reply.find('|')), "1*2 3*0 4*5 6*7 8 9");
}

// The cases put markup in different stored fields: the period, the drawn digits, the prediction
// reply and its based-on period. The page must show none of these sequences raw.
TEST(Pages, StoredTextsNeverAddMarkupToTheLastResultPage) {
    // Every stored text is written as text, the drawn digit marking a hit included.
    struct Case {
        const char* name;
        Draw latest;
        std::string predictionReply;
    };
    const Case cases[] = {
        {"digits as drawn", {"25028", "2025-03-16", "3416973", ""}, "3*4 1*6 9*7 3*0 1|4*1*1*1*1"},
        {"markup in the drawn digits and the hit cell",
         {"25028", "2025-03-16", "<<<<<<<", ""},
         "<*<*<*<*<|<*x*x*x*x"},
        {"markup in the period", {"<i>", "2025-03-16", "1234567", ""}, "1*2*3*4*5"},
    };
    for (const Case& c : cases) {
        StoredPrediction prediction;
        prediction.reply = c.predictionReply;
        prediction.basedOnPeriod = "<u>";
        const std::string html = lastResultPage(c.latest, prediction);
        // The list includes forms such as "<*", "<x" and "<|", where a drawn '<' would meet the
        // reply's separators or a hit mark.
        for (const char* markup : {"<<", "<i>", "<u>", "<*", "<x", "<|", "<</"}) {
            EXPECT_EQ(html.find(markup), std::string::npos) << c.name << ": " << markup;
        }
    }
}

} // namespace
} // namespace velmora::service
