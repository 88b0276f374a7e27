// Tickets to and from CSV files.
#include "protocol/encoding.h"
#include "tickets/ticket_csv.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velmora::tickets {
namespace {

using Kind = TicketProblem::Kind;

TEST(TicketCsvTest, AnExportReadsBackAsTheSameTickets) {
    // First group "03" times last group of ten digits makes 20 bets; at multiple 2 that costs 20 ×
    // 2 × 2 = 80 yuan.
    StoredTicket drawn;
    drawn.ticket = {"25028", {"03", "4", "1", "6", "9", "7", "0123456789"}, 2};
    drawn.drawnDigits = "3416973";
    drawn.prizes = countPrizes(drawn.ticket.numbers, *drawn.drawnDigits);
    drawn.uid = "0123456789abcdef0123456789abcdef";
    StoredTicket open;
    open.ticket = {"25029", {"1", "2", "3", "4", "5", "6", "7"}, 1};
    open.uid = "fedcba9876543210fedcba9876543210";
    const std::string csv = ticketsCsv({drawn, open});

    // The file opens with the UTF-8 byte order mark so spreadsheets read the Chinese header.
    ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF期号,第1位,"));
    // Groups keep their leading zero in a spreadsheet as spaced digits; prizes × multiple.
    EXPECT_NE(csv.find("\r\n25028,0 3,4,1,6,9,7,0 1 2 3 4 5 6 7 8 9,2,20,80,3 4 1 6 9 7 "
                       "3,2,20,18,0,0,0,32400,0123456789abcdef0123456789abcdef\r\n"),
              std::string::npos)
        << csv;
    // An unchecked ticket leaves its drawn-digit and prize columns empty. One bet at multiple 1
    // costs 2 yuan.
    EXPECT_NE(csv.find("\r\n25029,1,2,3,4,5,6,7,1,1,2,,,,,,,,,fedcba9876543210fedcba9876543210\r\n"),
              std::string::npos)
        << csv;

    // Only the ticket fields and uids come back; the counts, prizes and drawn digits are written
    // for reading and are not parsed.
    const ImportResult read = readTicketsCsv(csv);
    EXPECT_TRUE(read.refused.empty());
    EXPECT_EQ(read.tickets, (std::vector<Ticket>{drawn.ticket, open.ticket}));
    EXPECT_EQ(read.uids, (std::vector<std::string>{drawn.uid, open.uid}));
}

TEST(TicketCsvTest, BadRowsAreRefusedByLineAndGoodOnesKept) {
    // The rows mix CRLF and bare LF endings, and the last one has no line end. The quoted field
    // "0,1" holds a comma and becomes the group 01.
    const std::string file = "\xEF\xBB\xBF"
                             "期号,第1位,第2位,第3位,第4位,第5位,第6位,第7位,倍数\r\n" // line 1
                             "25029,1,2,3,4,5,6,7,1\r\n"                               // 2: good
                             "25029,1,2,,4,5,6,7,1\r\n"                                // 3: empty
                             "\r\n"                                                    // 4: blank
                             "25029,1,2,3,4,5,6,\"7 7\",1\r\n"    // 5: repeated
                             "2502,1,2,3,4,5,6,7,1\r\n"           // 6: period
                             "25030,1,2,3\r\n"                    // 7: short
                             "\"25031\",\"0,1\",2,3,4,5,6,7,99\n" // 8: good
                             "25031,1,2,3,4,5,6,7,100";           // 9: multiple
    const ImportResult read = readTicketsCsv(file);
    ASSERT_EQ(read.tickets.size(), 2u);
    EXPECT_EQ(read.tickets[0].period, "25029");
    EXPECT_EQ(read.tickets[1].numbers[0], "01");
    EXPECT_EQ(read.tickets[1].multiple, 99);
    ASSERT_EQ(read.refused.size(), 5u);
    EXPECT_EQ(read.refused[0].line, 3);
    EXPECT_EQ(read.refused[0].problem, (TicketProblem{Kind::positionEmpty, 3}));
    EXPECT_EQ(read.refused[1].line, 5);
    // A repeated digit names both the position, counted from 1, and the digit itself.
    EXPECT_EQ(read.refused[1].problem, (TicketProblem{Kind::positionRepeated, 7, '7'}));
    EXPECT_EQ(read.refused[2].line, 6);
    EXPECT_EQ(read.refused[2].problem, TicketProblem{Kind::periodMalformed});
    EXPECT_EQ(read.refused[3].line, 7);
    EXPECT_EQ(read.refused[3].problem, std::nullopt);
    EXPECT_EQ(read.refused[4].line, 9);
    EXPECT_EQ(read.refused[4].problem, TicketProblem{Kind::multipleOutOfRange});
}

// The GBK header is still recognised as a header, so the rows after it keep their real line
// numbers.
TEST(TicketCsvTest, AHeaderSavedInGbkAndAQuotedLineEndKeepLineNumbersRight) {
    // A quote open at the end of line 2 is no field of a ticket: line 2 is refused as
    // unreadable and line 3 read as a row of its own (too short), never joined to line 2.
    const std::string file = utf8ToGbk("期号,1,2,3,4,5,6,7,倍数\n") +
                             "25029,\"1\n2\",2,3,4,5,6,7,1\n" // lines 2-3
                             "25029,1,2,3,4,5,6,7,x\n";       // line 4
    const ImportResult read = readTicketsCsv(file);
    EXPECT_TRUE(read.tickets.empty());
    ASSERT_EQ(read.refused.size(), 3u);
    EXPECT_EQ(read.refused[0].line, 2);
    EXPECT_EQ(read.refused[0].reason, ImportRefusal::Reason::unreadable);
    EXPECT_EQ(read.refused[1].line, 3);
    EXPECT_EQ(read.refused[1].reason, ImportRefusal::Reason::tooFewColumns);
    EXPECT_EQ(read.refused[2].line, 4);
}

struct QuoteCase {
    const char* name;
    std::string row;                  // the third line of a file of six good rows after it
    std::optional<std::string> multiple; // the multiple read from it; nothing: refused
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const QuoteCase& row, std::ostream* out) {
    *out << row.name;
}

class QuoteRule : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteRule, AQuoteOpensQuotingOnlyAtTheStartOfAFieldAndNeverSwallowsLaterRows) {
    // This header has a tenth column, 备注, so a note after the multiple is allowed.
    std::string file = "期号,第1位,第2位,第3位,第4位,第5位,第6位,第7位,倍数,备注\r\n"
                       "25029,1,2,3,4,5,6,7,1,\r\n" +
                       GetParam().row + "\r\n";
    for (int n = 0; n < 6; ++n) {
        file += "25030,1,2,3,4,5,6," + std::to_string(n) + ",1,ok\r\n";
    }
    const ImportResult read = readTicketsCsv(file);
    const std::size_t good = GetParam().multiple ? 8 : 7;
    ASSERT_EQ(read.tickets.size(), good);
    // The last row's seventh digit, 5, shows that no open quote swallowed the rows after the case
    // row.
    EXPECT_EQ(read.tickets.back().numbers[6], "5");
    if (GetParam().multiple) {
        // In these cases the multiple read from the case row sits in tickets[1].
        EXPECT_EQ(std::to_string(read.tickets[1].multiple), *GetParam().multiple);
        EXPECT_TRUE(read.refused.empty());
    } else {
        ASSERT_EQ(read.refused.size(), 1u);
        EXPECT_EQ(read.refused[0].line, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QuoteRule,
    ::testing::Values(
        QuoteCase{"strayQuoteInsideAnUnquotedNote", "25029,1,2,3,4,5,6,7,3,3\" stake note", "3"},
        QuoteCase{"quoteInsideTheMultiple", "25029,1,2,3,4,5,6,7,2\",", std::nullopt},
        QuoteCase{"quotedFieldWithCommaAndDoubledQuote",
                  "25029,1,2,3,4,5,6,7,\"4\",\"a, \"\"b\"\"\"", "4"},
        QuoteCase{"quoteOpenedAtAFieldStartAndNeverClosed", "25029,1,2,3,4,5,6,7,5,\"note",
                  std::nullopt}),
    [](const ::testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.name); });

// A limit of 3 makes add return false once three tickets are held, which ends the feed of 7-byte
// pieces early.
TEST(TicketCsvReaderTest, ReadsPieceByPieceUpToItsRowLimit) {
    // Lines cut across pieces anywhere, blank lines by the thousand, then more rows than the limit.
    std::string file = "期号,第1位,第2位,第3位,第4位,第5位,第6位,第7位,倍数\n" +
                       std::string(100'000, '\n');
    // The seventh digits run 0 to 4, so the third ticket kept has 2.
    for (int n = 0; n < 5; ++n) {
        file += "25030,1,2,3,4,5,6," + std::to_string(n) + ",1\r\n";
    }
    TicketCsvReader reader(3);
    bool more = true;
    for (std::size_t at = 0; at < file.size() && more; at += 7) {
        more = reader.add(std::string_view(file).substr(at, 7));
    }
    EXPECT_FALSE(more);
    const ImportResult read = reader.finish();
    ASSERT_EQ(read.tickets.size(), 3u);
    EXPECT_EQ(read.tickets[2].numbers[6], "2");
    EXPECT_TRUE(read.rowLimitReached);
}

TEST(TicketCsvReaderTest, ALineTooLongForATicketIsRefusedWithoutBeingKept) {
    const std::string file = "25030,1,2,3,4,5,6,7,1," + std::string(1'000'000, 'x') +
                             "\n25030,1,2,3,4,5,6,8,1";
    const ImportResult read = readTicketsCsv(file);
    ASSERT_EQ(read.tickets.size(), 1u);
    ASSERT_EQ(read.refused.size(), 1u);
    EXPECT_EQ(read.refused[0].line, 1);
    EXPECT_EQ(read.refused[0].reason, ImportRefusal::Reason::unreadable);
}

// Every bad line, the first one too, is refused and counted, but only the first refusalsKept
// refusals are kept. So the last one kept has line number refusalsKept.
TEST(TicketCsvReaderTest, ManyBadRowsAreCountedAndTheFirstKeptByLine) {
    std::string file;
    for (int n = 0; n < 1000; ++n) {
        file += "bad\n";
    }
    const ImportResult read = readTicketsCsv(file);
    EXPECT_EQ(read.refusedCount, 1000u);
    EXPECT_EQ(read.refused.size(), refusalsKept);
    EXPECT_EQ(read.refused.back().line, static_cast<int>(refusalsKept));
}

} // namespace
} // namespace velmora::tickets
