// The tickets on disk: across a restart, after the program is killed in the middle of a save,
// owner-only, and a file written by a newer program left alone.
#include "support/sqlite_script.h"
#include "tickets/ticket_store.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::tickets {
namespace {

namespace fs = std::filesystem;

// Makes a uniquely named folder for one test with mkdtemp and removes it with all its contents at
// destruction, ignoring errors.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "velmora-tickets-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the string's own buffer and returns that buffer.
        m_path = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Only the first position varies, so tests can tell tickets apart by it.
Ticket ticket(const std::string& period, const std::string& first, int multiple = 1) {
    return {period, {first, "2", "3", "4", "5", "6", "7"}, multiple};
}

std::string integrityOf(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string result;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0];
            return 0;
        },
        &result, nullptr);
    sqlite3_close(db);
    return result;
}

struct TicketStoreTest : ::testing::Test {
    TemporaryFolder folder;
    // The velmora subfolder does not exist yet, so the store has to create it.
    fs::path file = folder.path() / "velmora" / "tickets.db";
};

// The block closes the store before it is reopened. Ticket 2's group 019 under 1234567 gives one
// bet of all seven (level 1) and two runs of six (level 2).
TEST_F(TicketStoreTest, TicketsAndTheirCheckSurviveARestart) {
    std::int64_t won = 0;
    {
        TicketStore store(file);
        ASSERT_TRUE(store.isOpen());
        ASSERT_TRUE(store.add(ticket("25029", "1", 3)));
        const auto id = store.add(ticket("25030", "019"));
        ASSERT_TRUE(id);
        won = *id;
        std::vector<StoredTicket> tickets = store.loadAll();
        const CheckOutcome outcome = checkTickets(tickets, {{"25030", "1234567"}});
        ASSERT_EQ(outcome.newlyWon, std::vector<std::int64_t>{won});
        ASSERT_TRUE(store.recordCheck(outcome));
    }
    TicketStore reopened(file);
    const std::vector<StoredTicket> tickets = reopened.loadAll();
    ASSERT_EQ(tickets.size(), 2u);
    EXPECT_EQ(tickets[0].ticket, ticket("25029", "1", 3));
    EXPECT_FALSE(tickets[0].checked());
    EXPECT_EQ(tickets[1].id, won);
    EXPECT_EQ(tickets[1].drawnDigits, "1234567");
    EXPECT_TRUE(tickets[1].announced);
    EXPECT_EQ(tickets[1].prizes.at(1), 1);
    EXPECT_EQ(tickets[1].prizes.at(2), 2);
}

TEST_F(TicketStoreTest, TheFolderAndTheFilesAreOwnerOnly) {
    TicketStore store(file);
    ASSERT_TRUE(store.add(ticket("25029", "1")));
    // The -wal file is checked while the store is still open, as the test expects it to exist
    // then, and it must be owner-only like the database.
    for (const fs::path& path : {file, fs::path(file.string() + "-wal")}) {
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0) << path;
        EXPECT_EQ(status.st_mode & 0777, 0600u) << path;
    }
    struct stat folderStatus {};
    ASSERT_EQ(::stat(file.parent_path().c_str(), &folderStatus), 0);
    EXPECT_EQ(folderStatus.st_mode & 0777, 0700u);
}

// A program with no data folder: tickets live as long as the store, and no file appears in
// the folder the program was started from.
TEST_F(TicketStoreTest, AnEmptyPathKeepsTheTicketsInMemoryOnly) {
    // Working from the temporary folder means any file made by the empty path would show up there.
    // The start folder is restored before the check.
    const fs::path startedIn = fs::current_path();
    fs::current_path(folder.path());
    {
        TicketStore store({});
        ASSERT_TRUE(store.isOpen());
        ASSERT_TRUE(store.add(ticket("25029", "1")));
        ASSERT_EQ(store.loadAll().size(), 1u);
        // A second in-memory store shares nothing with the first.
        EXPECT_TRUE(TicketStore({}).loadAll().empty());
    }
    fs::current_path(startedIn);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(TicketStoreTest, DeletingRemovesOnlyThatTicket) {
    TicketStore store(file);
    const auto first = store.add(ticket("25029", "1"));
    const auto second = store.add(ticket("25029", "2"));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(store.remove(*first));
    const auto tickets = store.loadAll();
    ASSERT_EQ(tickets.size(), 1u);
    EXPECT_EQ(tickets[0].id, *second);
}

// Two identical tickets still get distinct 32-character uids.
TEST_F(TicketStoreTest, AnImportSkipsTicketsWhoseIdIsStoredAndAddsThoseWithout) {
    TicketStore store(file);
    ASSERT_TRUE(store.add(ticket("25029", "1")));
    ASSERT_TRUE(store.add(ticket("25029", "1"))); // bought twice: two tickets, two ids
    const std::vector<StoredTicket> before = store.loadAll();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].uid.size(), 32u);
    EXPECT_NE(before[0].uid, before[1].uid);
    EXPECT_EQ(store.uidOf(before[1].id), before[1].uid);

    // The program's own export read back, one ticket from elsewhere, and a new id twice.
    const std::string fresh = "00000000000000000000000000000001";
    // Three tickets are skipped: the two uids already stored, and fresh again after the fourth
    // ticket added it. The empty uid gets a new one. ids follow the input order; uids list only
    // the two added.
    const auto imported = store.addImported(
        {ticket("25029", "1"), ticket("25029", "1"), ticket("25029", "1"), ticket("25030", "9"),
         ticket("25030", "9")},
        {before[0].uid, before[1].uid, "", fresh, fresh});
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->skipped, 3);
    ASSERT_EQ(imported->ids.size(), 5u);
    EXPECT_FALSE(imported->ids[0]);
    EXPECT_TRUE(imported->ids[2]);
    EXPECT_FALSE(imported->ids[4]);
    ASSERT_EQ(imported->uids.size(), 2u);
    EXPECT_EQ(imported->uids[1], fresh);
    EXPECT_EQ(store.loadAll().size(), 4u);
}

// A user_version 1 file has no uid column; opening it gives each row its own uid, even two
// identical rows.
TEST_F(TicketStoreTest, TicketsOfTheFirstLayoutGetIdsOfTheirOwn) {
    fs::create_directories(file.parent_path());
    {
        ASSERT_TRUE(testing::runSqlOnFile(
            file.string(), "CREATE TABLE tickets (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " period TEXT NOT NULL, numbers TEXT NOT NULL, multiple INTEGER"
                           " NOT NULL, entered_at TEXT NOT NULL DEFAULT '', announced"
                           " INTEGER NOT NULL DEFAULT 0);"
                           "CREATE TABLE draws (period TEXT PRIMARY KEY, digits TEXT NOT"
                           " NULL) WITHOUT ROWID;"
                           "INSERT INTO tickets (period, numbers, multiple) VALUES"
                           " ('25029', '1 2 3 4 5 6 7', 1), ('25029', '1 2 3 4 5 6 7', 1);"
                           "PRAGMA user_version = 1;"));
    }
    TicketStore store(file);
    ASSERT_TRUE(store.isOpen());
    const std::vector<StoredTicket> tickets = store.loadAll();
    ASSERT_EQ(tickets.size(), 2u);
    EXPECT_EQ(tickets[0].uid.size(), 32u);
    EXPECT_NE(tickets[0].uid, tickets[1].uid);
}

// A user_version above what the store knows leaves the file unwritten, so add fails.
TEST_F(TicketStoreTest, AFileOfANewerSchemaIsLeftAlone) {
    { TicketStore store(file); }
    ASSERT_TRUE(testing::runSqlOnFile(file.string(), "PRAGMA user_version = 99"));
    TicketStore store(file);
    EXPECT_EQ(store.status(), TicketStore::Status::newerSchema);
    EXPECT_FALSE(store.add(ticket("25029", "1")));
}

// The member's file all the same: moved aside untouched, never written over, and a fresh store
// takes its place.
TEST_F(TicketStoreTest, AFileThatIsNoDatabaseIsMovedAsideUntouched) {
    const std::string content = "not a database, but the member's file all the same";
    fs::create_directories(file.parent_path());
    {
        std::FILE* junk = std::fopen(file.c_str(), "wb");
        std::fputs(content.c_str(), junk);
        std::fclose(junk);
    }
    TicketStore store(file);
    EXPECT_EQ(store.status(), TicketStore::Status::open);
    ASSERT_TRUE(store.setAside());
    EXPECT_EQ(fs::file_size(*store.setAside()), content.size());
    EXPECT_TRUE(store.add(ticket("25029", "1")));
}

// Kills the process from SQLite's commit hook: the ticket's row is written into the open
// transaction, the commit has not happened.
int killAtCommit(void*) {
    ::raise(SIGKILL);
    // Not reached: SIGKILL ends the process inside the hook.
    return 0;
}

// Registered as an auto extension, this runs for every connection opened later in the process and
// installs the commit hook.
int installKillAtCommit(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, killAtCommit, nullptr);
    return SQLITE_OK;
}

using AutoExtension = void (*)();

// The first ticket is committed before the fork. Only the child registers the hook, so only its
// save dies at commit.
TEST_F(TicketStoreTest, AKillDuringASaveLeavesTheFileWholeAndTheTicketOut) {
    {
        TicketStore store(file);
        ASSERT_TRUE(store.add(ticket("25029", "1")));
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // sqlite3_auto_extension takes a void(*)(void), hence the cast.
        sqlite3_auto_extension(reinterpret_cast<AutoExtension>(installKillAtCommit));
        TicketStore store(file); // opening commits nothing: the schema is there
        (void)store.add(ticket("25030", "9", 7));
        std::_Exit(0); // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    EXPECT_EQ(integrityOf(file), "ok");
    TicketStore store(file);
    ASSERT_TRUE(store.isOpen());
    const auto tickets = store.loadAll();
    ASSERT_EQ(tickets.size(), 1u);
    EXPECT_EQ(tickets[0].ticket, ticket("25029", "1"));
    EXPECT_TRUE(store.add(ticket("25031", "8")));
}

// The child saves tickets forever and writes one mark after each add returns. The parent kills it
// after 40 marks.
TEST_F(TicketStoreTest, KillsAtAnyMomentOfASavingLoopLoseNoSavedTicket) {
    { TicketStore store(file); }
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        TicketStore store(file);
        for (int i = 0;; ++i) {
            const int multiple = 1 + i % 99;
            if (!store.add(ticket("25029", std::to_string(i % 10), multiple))) {
                std::_Exit(1);
            }
            // Reported only once committed.
            if (::write(pipeEnds[1], "+", 1) != 1) {
                std::_Exit(1);
            }
        }
    }
    ::close(pipeEnds[1]);
    int reported = 0;
    char mark = 0;
    // The loop also stops early if the child exits and the pipe reaches end of file.
    while (reported < 40 && ::read(pipeEnds[0], &mark, 1) == 1) {
        ++reported;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Drains marks already written before the kill. The read ends once both write ends are closed.
    while (::read(pipeEnds[0], &mark, 1) == 1) {
        ++reported;
    }
    ::close(pipeEnds[0]);

    EXPECT_EQ(integrityOf(file), "ok");
    TicketStore store(file);
    const auto tickets = store.loadAll();
    // At most one ticket may be committed without its mark yet written.
    ASSERT_GE(static_cast<int>(tickets.size()), reported);
    ASSERT_LE(static_cast<int>(tickets.size()), reported + 1);
    // Ticket i must equal the loop's i-th save, so no saved ticket is lost or reordered.
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        EXPECT_EQ(tickets[i].ticket,
                  ticket("25029", std::to_string(i % 10), 1 + static_cast<int>(i) % 99));
    }
}

} // namespace
} // namespace velmora::tickets
