// The storage layer on both engines: migrations, withdrawals racing for one balance, the pool
// while the database is away, and how PostgreSQL targets and statements are read.
#include "service/database.h"
#include "service/draws.h"
#include "service/prediction_commitments.h"
#include "service/members.h"
#include "service/postgres_engine.h"
#include "service/schema.h"
#include "service/wallet.h"
#include "service_engines.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace velmora::service::testing {
namespace {

using namespace std::chrono_literals;

class ScratchFolder {
public:
    ScratchFolder() {
        static int counter = 0;
        m_path =
            std::filesystem::temp_directory_path() /
            ("velmora-storage-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(m_path);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// A fresh, empty database of the test's engine for the test's own connections.
class Storage : public OnEachEngine {
protected:
    void SetUp() override {
        OnEachEngine::SetUp();
        if (IsSkipped()) {
            return;
        }
        m_target = onPostgres() ? freshPostgresDatabases().create()
                                : (m_folder.path() / "storage.db").string();
    }
    void TearDown() override {
        if (onPostgres() && !m_target.empty()) {
            freshPostgresDatabases().release(m_target);
        }
    }
    const std::string& target() const { return m_target; }

    std::int64_t memberWithRebate(Connection& connection, Fen rebate) {
        const std::int64_t id = addMember(connection, "racer", "12345");
        addRebate(connection, id, "lucky8", rebate);
        return id;
    }

private:
    ScratchFolder m_folder;
    std::string m_target;
};

std::int64_t countOf(Connection& connection, const std::string& sql) {
    auto query = connection.prepare(sql);
    query.step();
    return query.integer(0);
}

// A connection keeps the statements it prepared for their next use; each use still starts
// afresh, on its own values, beside another use of the same text, and sees later schema changes.
TEST_P(Storage, EachUseOfAStatementStartsAfreshOnItsOwnValues) {
    Connection connection(target());
    connection.execute("CREATE TABLE numbers (n INTEGER NOT NULL)");
    connection.execute("INSERT INTO numbers (n) VALUES (1), (2), (3)");
    const std::string_view inOrder = "SELECT n FROM numbers WHERE n > ?1 ORDER BY n";

    {
        auto outer = connection.prepare(inOrder);
        outer.bind(1, std::int64_t{0});
        ASSERT_TRUE(outer.step());
        EXPECT_EQ(outer.integer(0), 1);
        {
            auto inner = connection.prepare(inOrder);
            inner.bind(1, std::int64_t{1});
            ASSERT_TRUE(inner.step());
            EXPECT_EQ(inner.integer(0), 2);
        } // left after one row of two
        ASSERT_TRUE(outer.step());
        EXPECT_EQ(outer.integer(0), 2);

        auto again = connection.prepare(inOrder);
        again.bind(1, std::int64_t{2});
        ASSERT_TRUE(again.step());
        EXPECT_EQ(again.integer(0), 3);
        EXPECT_FALSE(again.step());
    } // the outer one left half-way too

    // Uses left half-way hold no snapshot: what another connection writes is seen at once.
    Connection writer(target());
    writer.prepare("INSERT INTO numbers (n) VALUES (?1)").bind(1, std::int64_t{4}).run();
    EXPECT_EQ(countOf(connection, "SELECT COUNT(*) FROM numbers"), 4);

    connection.execute("ALTER TABLE numbers ADD COLUMN label TEXT NOT NULL DEFAULT 'x'");
    auto everything = connection.prepare("SELECT * FROM numbers ORDER BY n");
    ASSERT_TRUE(everything.step());
    EXPECT_EQ(everything.text(1), "x");
}

TEST_P(Storage, MigrationsAreAppliedOnceAndADatabaseOfANewerServiceIsRefused) {
    Connection connection(target());
    prepareDatabase(connection);
    prepareDatabase(connection);
    EXPECT_EQ(appliedMigrations(connection), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(countOf(connection, "SELECT count(*) FROM meta"), 1);

    connection.execute("INSERT INTO schema_migrations (version, applied_at) VALUES (99, 'later')");
    EXPECT_THROW(prepareDatabase(connection), DatabaseError);
}

TEST_P(Storage, InstancesStartingTogetherApplyEachMigrationOnce) {
    std::vector<std::thread> starts;
    std::atomic<int> failures = 0;
    for (int i = 0; i < 4; ++i) {
        starts.emplace_back([&] {
            try {
                Connection connection(target());
                const StartupLock startup(connection);
                prepareDatabase(connection);
            } catch (const DatabaseError&) {
                ++failures;
            }
        });
    }
    for (auto& start : starts) {
        start.join();
    }
    EXPECT_EQ(failures, 0);
    Connection connection(target());
    EXPECT_EQ(appliedMigrations(connection), (std::vector<int>{1, 2, 3}));
}

TEST_P(Storage, WithdrawalsRacingForTheWholeBalanceAcceptExactlyOne) {
    {
        Connection connection(target());
        prepareDatabase(connection);
    }
    std::int64_t member = 0;
    {
        Connection connection(target());
        member = memberWithRebate(connection, 4250);
    }
    constexpr int racers = 16;
    std::atomic<int> accepted = 0;
    std::atomic<int> ready = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < racers; ++i) {
        threads.emplace_back([&] {
            Connection connection(target());
            ++ready;
            while (ready < racers) {
                std::this_thread::yield();
            }
            if (requestWithdrawal(connection, member, 4250, "支付宝:a", "支付宝:a") ==
                WithdrawalOutcome::accepted) {
                ++accepted;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(accepted, 1);
    Connection connection(target());
    const WalletState state = walletState(connection, member);
    EXPECT_EQ(state.balance, 0);
    EXPECT_EQ(state.pending, 4250);
    EXPECT_EQ(countOf(connection, "SELECT count(*) FROM withdrawals"), 1);
}

TEST_P(Storage, ASecondPendingWithdrawalIsRefusedByTheDatabaseItself) {
    Connection connection(target());
    prepareDatabase(connection);
    const std::int64_t member = memberWithRebate(connection, 5000);
    ASSERT_EQ(requestWithdrawal(connection, member, 100, "支付宝:a", "支付宝:a"),
              WithdrawalOutcome::accepted);
    // Past the service's own check, straight into the table.
    auto insert = connection.prepare("INSERT INTO withdrawals (member_id, amount_fen, payout_text, "
                                     "status) VALUES (?1, 100, 'x', 'pending')");
    insert.bind(1, member);
    EXPECT_THROW(insert.run(), DatabaseError);
}

TEST_P(Storage, APoolHandsOutAtMostItsCapacityAndRefusesInTimeWhenNoneIsFree) {
    {
        Connection connection(target());
        prepareDatabase(connection);
    }
    ConnectionPool pool(target(), 1, 200ms);
    {
        auto held = pool.acquire();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(pool.acquire(), DatabaseUnavailable);
        EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    }
    auto again = pool.acquire();
    EXPECT_EQ(countOf(*again, "SELECT count(*) FROM meta"), 1);
}

std::string fileText(const char* path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A prediction fixed by a service from before the two games (SQLite layout of its time).
constexpr const char* predictionBeforeGames = R"sql(
INSERT INTO predictions (target_period, months, based_on_period, reply)
    VALUES ('25002', 1, '25001', '1*2 3*4 5*6 7*8 9 0|1111111&2111111');
INSERT INTO prediction_nonces (target_period, months, nonce)
    VALUES ('25002', 1, '000102030405060708090a0b0c0d0e0f');
)sql";

// A database from before the two games, on either engine: every draw, fixed prediction and nonce
// becomes the original game's, and the current game may then reuse the same periods.
TEST_P(Storage, AnEarlierDatabaseIsMovedToTheOriginalGame) {
    {
        Connection earlier(target());
        const std::string script = onPostgres() ? fileText(VELMORA_SCHEMA_VERSION_2_POSTGRESQL)
                                                : fileText(VELMORA_SCHEMA_BEFORE_MIGRATIONS) +
                                                      predictionBeforeGames;
        ASSERT_FALSE(script.empty());
        earlier.execute(script.c_str());
    }
    Connection connection(target());
    prepareDatabase(connection);
    EXPECT_EQ(appliedMigrations(connection), (std::vector<int>{1, 2, 3}));
    const auto rows = [&](const char* sql) {
        std::vector<std::string> values;
        auto query = connection.prepare(sql);
        while (query.step()) {
            values.push_back(query.text(0));
        }
        return values;
    };
    EXPECT_EQ(rows("SELECT game || ' ' || period || ' ' || digits FROM draws"),
              std::vector<std::string>{"original 25001 1234567"});
    EXPECT_EQ(rows("SELECT game || ' ' || target_period || ' ' || based_on_period FROM predictions"),
              std::vector<std::string>{"original 25002 25001"});
    EXPECT_EQ(rows("SELECT game || ' ' || nonce FROM prediction_nonces"),
              std::vector<std::string>{"original 000102030405060708090a0b0c0d0e0f"});
    EXPECT_EQ(latestDraw(connection, Game::original)->period, "25001");
    EXPECT_FALSE(latestDraw(connection, Game::current));
    EXPECT_EQ(insertDraw(connection, {"25001", "2025-01-03", "123456e", "", Game::current}, false),
              DrawInsert::inserted);
    EXPECT_EQ(drawCount(connection, Game::original), 1);
    EXPECT_EQ(drawCount(connection, Game::current), 1);
    // The earlier prediction keeps its nonce and is revealed once its period is drawn.
    insertDraw(connection, {"25002", "2025-01-05", "7654321", ""}, false);
    const auto record = predictionRecord(connection, 1, 10);
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record.front().nonceHex, "000102030405060708090a0b0c0d0e0f");
    EXPECT_TRUE(predictionRecord(connection, 1, 10, Game::current).empty());
}

VELMORA_ON_EACH_ENGINE(Storage);

// The tables of a service from before numbered migrations, as its users' files hold them.
std::string scriptBeforeMigrations() {
    std::ifstream file(VELMORA_SCHEMA_BEFORE_MIGRATIONS);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A SQLite file that cannot be opened is a database that cannot be reached, as for PostgreSQL:
// the service refuses requests as busy instead of failing them.
TEST(SqliteOpen, AFileThatCannotBeOpenedIsUnavailable) {
    const ScratchFolder folder;
    struct Case {
        const char* name;
        std::filesystem::path path;
    };
    const Case cases[] = {
        {"InAMissingFolder", folder.path() / "missing" / "service.db"},
        {"AFolder", folder.path()},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(Connection connection(c.path.string()), DatabaseUnavailable) << c.name;
    }
}

// Each conflict in a row is followed by a longer pause before the next attempt, within its
// bound; after the last attempt the conflict reaches the caller without another pause.
TEST(ConflictRetry, BacksOffLongerAfterEachConflictAndGivesUpAfterTheLast) {
    std::vector<std::chrono::microseconds> pauses;
    int attempts = 0;
    const auto alwaysConflicting = [&]() -> int {
        ++attempts;
        throw TransactionConflict("serialization failure");
    };
    EXPECT_THROW(retryingConflicts(alwaysConflicting,
                                   [&](std::chrono::microseconds length) { pauses.push_back(length); }),
                 TransactionConflict);
    ASSERT_EQ(pauses.size(), static_cast<std::size_t>(attempts - 1));
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        const int conflicts = static_cast<int>(i) + 1;
        EXPECT_GE(pauses[i], conflictBackoffBound(conflicts) / 2) << conflicts;
        EXPECT_LE(pauses[i], conflictBackoffBound(conflicts)) << conflicts;
        if (i > 0) {
            EXPECT_GT(conflictBackoffBound(conflicts), conflictBackoffBound(conflicts - 1));
        }
    }
    EXPECT_EQ(conflictBackoffBound(1), 1ms);
    EXPECT_EQ(conflictBackoffBound(100), 64ms);

    int tries = 0;
    pauses.clear();
    const auto conflictingOnce = [&] {
        if (++tries == 1) {
            throw TransactionConflict("deadlock");
        }
        return 42;
    };
    EXPECT_EQ(retryingConflicts(conflictingOnce,
                                [&](std::chrono::microseconds length) { pauses.push_back(length); }),
              42);
    EXPECT_EQ(pauses.size(), 1u);
}

TEST(SqliteUpgrade, AFileOfTheEarlierSchemaIsTakenOverWithItsData) {
    ScratchFolder folder;
    const std::string path = (folder.path() / "earlier.db").string();
    const std::string script = scriptBeforeMigrations();
    ASSERT_FALSE(script.empty());
    {
        Connection earlier(path);
        earlier.execute(script.c_str());
    }
    Connection connection(path);
    prepareDatabase(connection);
    EXPECT_EQ(appliedMigrations(connection), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(countOf(connection, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                  "name IN ('rebates_by_member', 'withdrawals_by_member')"),
              2);
    const WalletState state = walletState(connection, 1);
    EXPECT_EQ(state.balance, 3000);
    EXPECT_EQ(state.pending, 800);
    EXPECT_EQ(state.withdrawn, 1200);
    EXPECT_EQ(requestWithdrawal(connection, 1, 100, "支付宝:a", "支付宝:a"),
              WithdrawalOutcome::pendingExists);
    EXPECT_EQ(countOf(connection, "SELECT visits FROM page_visits"), 7);
    EXPECT_EQ(countOf(connection, "SELECT count(*) FROM draws"), 1);
}

// An outage: the pool refuses while the server is down and serves again once it is back,
// replacing the connections the restart closed.
TEST(PostgresOutage, ThePoolRefusesWhileTheServerIsDownAndRecoversByItself) {
    if (const auto reason = velmora::testing::PostgresCluster::unavailableReason();
        !reason.empty()) {
        GTEST_SKIP() << "PostgreSQL: " << reason;
    }
    auto& cluster = velmora::testing::sharedPostgresCluster();
    const std::string target = cluster.createDatabase("outage");
    ConnectionPool pool(target, 4, 1s);
    {
        auto connection = pool.acquire();
        prepareDatabase(*connection);
    }
    cluster.stop();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(
        {
            auto connection = pool.acquire();
            countOf(*connection, "SELECT count(*) FROM meta");
        },
        DatabaseUnavailable);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    cluster.start();
    auto connection = pool.acquire();
    EXPECT_EQ(countOf(*connection, "SELECT count(*) FROM meta"), 1);
}

TEST(PostgresTargets, APasswordIsRefusedWhereverTheUriCarriesIt) {
    struct Case {
        const char* name;
        std::string uri;
        bool usable;
    };
    for (const auto& c : std::vector<Case>{
             {"user and host", "postgresql://velmora@127.0.0.1:5432/velmora", true},
             {"short scheme", "postgres://velmora@db.example/velmora", true},
             {"password after the user", "postgresql://velmora:secret@127.0.0.1/velmora", false},
             {"password as a parameter", "postgresql://velmora@127.0.0.1/velmora?password=secret",
              false},
             {"unreadable", "postgresql://velmora@127.0.0.1/velmora?nosuchoption=1", false},
         }) {
        EXPECT_EQ(postgresTargetProblem(c.uri).empty(), c.usable) << c.name;
    }
    EXPECT_TRUE(isPostgresTarget("postgresql://x/y"));
    EXPECT_FALSE(isPostgresTarget("/var/lib/velmora-service/service.db"));
}

TEST(PostgresStatements, ParametersAreNumberedAsPostgresNumbersThemOutsideQuotedText) {
    struct Case {
        const char* name;
        std::string sql;
        std::string expected;
        int parameterCount;
    };
    for (const auto& c : std::vector<Case>{
             {"none", "SELECT 1", "SELECT 1", 0},
             {"in order", "UPDATE t SET a = ?1 WHERE id = ?2", "UPDATE t SET a = $1 WHERE id = $2",
              2},
             {"reused and out of order", "SELECT ?2, ?1, ?2", "SELECT $2, $1, $2", 2},
             {"two digits", "SELECT ?10", "SELECT $10", 10},
             {"inside quoted text", "SELECT '?1', \"?2\", ?3", "SELECT '?1', \"?2\", $3", 3},
             {"doubled quote inside text", "SELECT 'it''s ?1', ?1", "SELECT 'it''s ?1', $1", 1},
         }) {
        const NumberedSql numbered = postgresParameters(c.sql);
        EXPECT_EQ(numbered.text, c.expected) << c.name;
        EXPECT_EQ(numbered.parameterCount, c.parameterCount) << c.name;
    }
}

} // namespace
} // namespace velmora::service::testing
