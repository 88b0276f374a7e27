// The ticket store with both games: a file of the layout before tickets had a game opens with its
// tickets and their draws as the original game's, and each game's draws of one period stay apart.
#include "support/sqlite_script.h"
#include "tickets/ticket_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace velmora::tickets {
namespace {

namespace fs = std::filesystem;
using protocol::Game;

struct TicketStoreGamesTest : ::testing::Test {
    TicketStoreGamesTest() {
        std::string pattern = (fs::temp_directory_path() / "velmora-tickets-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        file = folder / "tickets.db";
    }
    ~TicketStoreGamesTest() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    fs::path file;
};

// The file as the program wrote it before tickets had a game: its two migrations, one ticket
// checked against its draw and one not yet.
void writeSecondLayout(const fs::path& file) {
    ASSERT_TRUE(testing::runSqlOnFile(
        file.string(), "PRAGMA journal_mode = WAL;"
                       "CREATE TABLE tickets ("
                       "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       "  period TEXT NOT NULL,"
                       "  numbers TEXT NOT NULL,"
                       "  multiple INTEGER NOT NULL CHECK (multiple BETWEEN 1 AND 99),"
                       "  entered_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')),"
                       "  announced INTEGER NOT NULL DEFAULT 0 CHECK (announced IN (0, 1)));"
                       "CREATE INDEX tickets_by_period ON tickets (period);"
                       "CREATE TABLE draws ("
                       "  period TEXT PRIMARY KEY,"
                       "  digits TEXT NOT NULL) WITHOUT ROWID;"
                       "ALTER TABLE tickets ADD COLUMN uid TEXT;"
                       "UPDATE tickets SET uid = lower(hex(randomblob(16))) WHERE uid IS NULL;"
                       "CREATE UNIQUE INDEX tickets_by_uid ON tickets (uid);"
                       "INSERT INTO tickets (period, numbers, multiple, announced, uid) VALUES"
                       " ('20150', '1 2 3 4 5 67 8', 2, 1, 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'),"
                       " ('20151', '1 2 3 4 5 6 7', 1, 0, 'bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb');"
                       "INSERT INTO draws (period, digits) VALUES ('20150', '1234568');"
                       "PRAGMA user_version = 2;"));
}

TEST_F(TicketStoreGamesTest, TicketsOfTheLayoutBeforeGamesOpenAsTheOriginalGame) {
    writeSecondLayout(file);
    TicketStore store(file);
    ASSERT_TRUE(store.isOpen());
    const std::vector<StoredTicket> tickets = store.loadAll();
    ASSERT_EQ(tickets.size(), 2u);
    const Ticket checked{"20150", {"1", "2", "3", "4", "5", "67", "8"}, 2, Game::original};
    EXPECT_EQ(tickets[0].ticket, checked);
    EXPECT_EQ(tickets[0].uid, std::string(32, 'a'));
    EXPECT_TRUE(tickets[0].announced);
    ASSERT_EQ(tickets[0].drawnDigits, "1234568");
    // Against 1234568: bet 1234568 matches all seven, bet 1234578 a run of five.
    EXPECT_EQ(tickets[0].prizes.at(1), 1);
    EXPECT_EQ(tickets[0].prizes.at(3), 1);
    EXPECT_EQ(tickets[1].ticket.game, Game::original);
    EXPECT_FALSE(tickets[1].checked());
}

TEST_F(TicketStoreGamesTest, EachGamesDrawOfOnePeriodStaysItsOwn) {
    // Simulated histories of the original game run past its last official period, into the
    // current game's periods.
    const Ticket original{"20150", {"1", "2", "3", "4", "5", "6", "7"}, 1, Game::original};
    const Ticket current{"20150", {"1", "2", "3", "4", "5", "6", "0:"}, 1, Game::current};
    {
        TicketStore store(file);
        ASSERT_TRUE(store.add(original));
        ASSERT_TRUE(store.add(current));
        std::vector<StoredTicket> tickets = store.loadAll();
        ASSERT_TRUE(store.recordCheck(checkTickets(tickets, {{"20150", "12345610"}}, Game::current)));
        ASSERT_TRUE(store.recordCheck(checkTickets(tickets, {{"20150", "9999999"}}, Game::original)));
    }
    TicketStore reopened(file);
    const std::vector<StoredTicket> tickets = reopened.loadAll();
    ASSERT_EQ(tickets.size(), 2u);
    EXPECT_EQ(tickets[0].ticket, original);
    EXPECT_EQ(tickets[0].drawnDigits, "9999999");
    EXPECT_FALSE(tickets[0].prizes.won());
    EXPECT_EQ(tickets[1].ticket, current);
    EXPECT_EQ(tickets[1].drawnDigits, "123456:");
    EXPECT_EQ(tickets[1].prizes.at(1), 1);
    EXPECT_EQ(tickets[1].prizes.at(2), 1);
    EXPECT_EQ(tickets[1].prizes.game, Game::current);
}

} // namespace
} // namespace velmora::tickets
