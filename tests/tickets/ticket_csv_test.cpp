// Tickets to and from CSV files.
#include "net/encoding.h"
#include "tickets/ticket_csv.h"

#include <gtest/gtest.h>

namespace velmora::tickets {
namespace {

using Kind = TicketProblem::Kind;

TEST(TicketCsvTest, AnExportReadsBackAsTheSameTickets) {
    StoredTicket drawn;
    drawn.ticket = {"25028", {"03", "4", "1", "6", "9", "7", "0123456789"}, 2};
    drawn.drawnDigits = "3416973";
    drawn.prizes = countPrizes(drawn.ticket.numbers, *drawn.drawnDigits);
    StoredTicket open;
    open.ticket = {"25029", {"1", "2", "3", "4", "5", "6", "7"}, 1};
    const std::string csv = ticketsCsv({drawn, open});

    ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF期号,第1位,"));
    // Groups keep their leading zero in a spreadsheet as spaced digits; prizes × multiple.
    EXPECT_NE(csv.find("\r\n25028,0 3,4,1,6,9,7,0 1 2 3 4 5 6 7 8 9,2,20,80,3 4 1 6 9 7 "
                       "3,2,20,18,0,0,0,32400\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n25029,1,2,3,4,5,6,7,1,1,2,,,,,,,,\r\n"), std::string::npos) << csv;

    const ImportResult read = readTicketsCsv(csv);
    EXPECT_TRUE(read.refused.empty());
    EXPECT_EQ(read.tickets, (std::vector<Ticket>{drawn.ticket, open.ticket}));
}

TEST(TicketCsvTest, BadRowsAreRefusedByLineAndGoodOnesKept) {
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
    EXPECT_EQ(read.refused[1].problem, (TicketProblem{Kind::positionRepeated, 7, '7'}));
    EXPECT_EQ(read.refused[2].line, 6);
    EXPECT_EQ(read.refused[2].problem, TicketProblem{Kind::periodMalformed});
    EXPECT_EQ(read.refused[3].line, 7);
    EXPECT_EQ(read.refused[3].problem, std::nullopt);
    EXPECT_EQ(read.refused[4].line, 9);
    EXPECT_EQ(read.refused[4].problem, TicketProblem{Kind::multipleOutOfRange});
}

TEST(TicketCsvTest, AHeaderSavedInGbkAndAQuotedLineEndKeepLineNumbersRight) {
    const std::string file = utf8ToGbk("期号,1,2,3,4,5,6,7,倍数\n") +
                             "25029,\"1\n2\",2,3,4,5,6,7,1\n" // lines 2-3: a line end is no digit
                             "25029,1,2,3,4,5,6,7,x\n";       // line 4
    const ImportResult read = readTicketsCsv(file);
    EXPECT_TRUE(read.tickets.empty());
    ASSERT_EQ(read.refused.size(), 2u);
    EXPECT_EQ(read.refused[0].line, 2);
    EXPECT_EQ(read.refused[1].line, 4);
}

} // namespace
} // namespace velmora::tickets
