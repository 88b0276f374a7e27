/*
 * Keeps commitments, refused replies and seen draws for each game in a SQLite file. open first
 * passes the path to setAsideIfDamaged, then creates the file so only its owner can use it, and
 * switches to WAL. It then creates the oldest table and runs the migrations recorded by
 * user_version, so a file of any earlier version ends at the newest. keep and keptFor write and
 * read commitments, keepRefused and refusedFor count refused replies, and noteDrawn and seenDraws
 * remember draws by game and period. keepCommitments cuts a reply body at | characters and keeps
 * the single commitment record found there, with the text before it.
 */
#include "record/commitment_store.h"

#include "net/request.h"
#include "platform/damaged_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace velmora {

namespace {
// Version 0 of the file, which the migrations change from there. CREATE IF NOT EXISTS leaves the
// commitments table of a later version untouched.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS commitments (
    period TEXT NOT NULL,
    library INTEGER NOT NULL,
    digest TEXT NOT NULL,
    received_at INTEGER NOT NULL,
    PRIMARY KEY (period, library, digest)
);
)sql";

// Version n's statements take the schema from version n - 1 to n. Commitments kept before
// version 1 have no shown text (NULL) and can never be verified.
const std::vector<const char*> migrations = {
    "ALTER TABLE commitments ADD COLUMN shown_text BLOB;"
    "CREATE TABLE refused_replies ("
    "  library INTEGER NOT NULL,"
    "  commitments INTEGER NOT NULL,"
    "  received_at INTEGER NOT NULL);"
    "CREATE TABLE seen_draws ("
    "  period TEXT PRIMARY KEY,"
    "  digits TEXT NOT NULL,"
    "  first_seen_at INTEGER NOT NULL) WITHOUT ROWID;",
    // Version 2: everything kept belongs to a game; what was kept before is the original's.
    // The keys take the game in front, so the tables are copied into new ones.
    "CREATE TABLE commitments_of_games ("
    "  game TEXT NOT NULL,"
    "  period TEXT NOT NULL,"
    "  library INTEGER NOT NULL,"
    "  digest TEXT NOT NULL,"
    "  received_at INTEGER NOT NULL,"
    "  shown_text BLOB,"
    "  PRIMARY KEY (game, period, library, digest));"
    "INSERT INTO commitments_of_games (game, period, library, digest, received_at, shown_text)"
    "  SELECT 'original', period, library, digest, received_at, shown_text FROM commitments"
    "  ORDER BY rowid;"
    "DROP TABLE commitments;"
    "ALTER TABLE commitments_of_games RENAME TO commitments;"
    "ALTER TABLE refused_replies ADD COLUMN game TEXT NOT NULL DEFAULT 'original';"
    "CREATE TABLE seen_draws_of_games ("
    "  game TEXT NOT NULL,"
    "  period TEXT NOT NULL,"
    "  digits TEXT NOT NULL,"
    "  first_seen_at INTEGER NOT NULL,"
    "  PRIMARY KEY (game, period)) WITHOUT ROWID;"
    "INSERT INTO seen_draws_of_games (game, period, digits, first_seen_at)"
    "  SELECT 'original', period, digits, first_seen_at FROM seen_draws;"
    "DROP TABLE seen_draws;"
    "ALTER TABLE seen_draws_of_games RENAME TO seen_draws;",
};

// Stores a game as its name text. SQLITE_STATIC tells SQLite to use the name's bytes without
// copying them.
void bindGame(sqlite3_stmt* statement, int index, protocol::Game game) {
    const std::string_view name = protocol::gameName(game);
    sqlite3_bind_text(statement, index, name.data(), static_cast<int>(name.size()),
                      SQLITE_STATIC);
}

int userVersion(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        version = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    return version;
}

// Brings the file to the newest version in one transaction; another program that migrated
// meanwhile leaves nothing to do.
bool migrate(sqlite3* db) {
    // IMMEDIATE takes the write lock before user_version is read. A second program therefore
    // waits, up to the busy timeout, and then sees the newer version.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    const int from = userVersion(db);
    const int to = static_cast<int>(migrations.size());
    bool done = from >= 0;
    // migrations[step] takes the file from version step to step + 1. From 0 with two migrations
    // both run; from 1 only the second runs. A file newer than this code runs nothing and is left
    // as it is.
    for (int step = from; done && step < to; ++step) {
        done = sqlite3_exec(db, migrations[static_cast<std::size_t>(step)], nullptr, nullptr,
                            nullptr) == SQLITE_OK;
    }
    // The version is raised only when some step ran, and inside the same transaction, so a failed
    // step leaves both the schema and the version as they were.
    if (done && from < to) {
        const std::string setVersion = "PRAGMA user_version = " + std::to_string(to);
        done = sqlite3_exec(db, setVersion.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Returns true only if every step and the commit succeeded.
    return sqlite3_exec(db, done ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           done;
}

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementCloser>;

StatementHandle prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    // On failure SQLite leaves statement null, so the handle is empty, which callers test.
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return StatementHandle(statement);
}

// The folder and the file are the member's alone; SQLite gives its WAL files the file's mode.
bool createOwnerOnly(const std::filesystem::path& path) {
    std::error_code error;
    // Folder errors are ignored here; a folder that cannot be made shows up as a failed open
    // below. A folder that already exists keeps its mode.
    if (path.has_parent_path()) {
        const auto folder = path.parent_path();
        if (!std::filesystem::exists(folder, error)) {
            std::filesystem::create_directories(folder, error);
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
        }
    }
    // O_NOFOLLOW refuses a symbolic link as the last part of the path. The 0600 mode applies only
    // when the file is created, so fchmod sets it again for a file that already existed.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    const bool ownerOnly = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ownerOnly;
}
} // namespace

std::unique_ptr<CommitmentStore> CommitmentStore::open(const std::string& path) {
    // Called before the file is created or opened; its result is kept only if the store opens
    // fully.
    auto setAside = setAsideIfDamaged(path);
    if (!createOwnerOnly(path)) {
        return nullptr;
    }
    sqlite3* db = nullptr;
    // SQLITE_OPEN_CREATE is not given, so the file made by createOwnerOnly must exist. A handle
    // returned on failure still has to be closed.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // Owned from here on, so every later failure closes the connection through the destructor.
    std::unique_ptr<CommitmentStore> store(new CommitmentStore(db));
    sqlite3_busy_timeout(db, 2000);
    // Order matters: the version 0 table must exist before migrate alters it, and on a newer file
    // the CREATE does nothing.
    if (sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK || !migrate(db)) {
        return nullptr;
    }
    store->m_setAside = std::move(setAside);
    return store;
}

CommitmentStore::~CommitmentStore() {
    sqlite3_close(m_db);
}

bool CommitmentStore::keep(protocol::Game game, const std::string& period, int library,
                           const std::string& digest, std::int64_t receivedAtUtc,
                           const std::optional<std::string>& shownText) {
    // With OR IGNORE, keeping the same game, period, library and digest again leaves the first
    // row, with its time and text, and still returns true.
    const auto insert =
        prepare(m_db, "INSERT OR IGNORE INTO commitments (period, library, digest, received_at, "
                      "shown_text, game) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!insert) {
        ++m_failedKeeps;
        m_lastFailure = writeFailureOfSqlite(sqlite3_extended_errcode(m_db));
        return false;
    }
    sqlite3_bind_text(insert.get(), 1, period.data(), static_cast<int>(period.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int(insert.get(), 2, library);
    sqlite3_bind_text(insert.get(), 3, digest.data(), static_cast<int>(digest.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert.get(), 4, receivedAtUtc);
    // Left unbound when absent, so shown_text is NULL, which keptFor gives back as no text.
    if (shownText) {
        sqlite3_bind_blob64(insert.get(), 5, shownText->data(), shownText->size(),
                            SQLITE_TRANSIENT);
    }
    bindGame(insert.get(), 6, game);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) {
        ++m_failedKeeps;
        m_lastFailure = writeFailureOfSqlite(sqlite3_extended_errcode(m_db));
        return false;
    }
    return true;
}

std::map<std::string, std::vector<KeptCommitment>>
CommitmentStore::keptFor(protocol::Game game, int library) const {
    // Rows are grouped by period in the map. Within a period they come oldest received first, with
    // rowid breaking ties in insertion order. A failed prepare gives the same empty map as no
    // rows.
    std::map<std::string, std::vector<KeptCommitment>> kept;
    const auto query =
        prepare(m_db, "SELECT period, digest, received_at, shown_text FROM commitments "
                      "WHERE library = ?1 AND game = ?2 ORDER BY received_at, rowid");
    if (!query) {
        return kept;
    }
    sqlite3_bind_int(query.get(), 1, library);
    bindGame(query.get(), 2, game);
    while (sqlite3_step(query.get()) == SQLITE_ROW) {
        const auto column = [&query](int index) {
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(query.get(), index));
            return std::string(text != nullptr ? text : "");
        };
        std::optional<std::string> shownText;
        // An empty blob gives a null pointer from SQLite, read here as an empty text with a value,
        // unlike a NULL column, which stays none.
        if (sqlite3_column_type(query.get(), 3) != SQLITE_NULL) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(query.get(), 3));
            shownText.emplace(bytes != nullptr ? bytes : "",
                              static_cast<std::size_t>(sqlite3_column_bytes(query.get(), 3)));
        }
        kept[column(0)].push_back(
            {column(1), sqlite3_column_int64(query.get(), 2), std::move(shownText)});
    }
    return kept;
}

bool CommitmentStore::keepRefused(protocol::Game game, int library, int commitments,
                                  std::int64_t receivedAtUtc) {
    // Plain INSERT: every refused reply adds a row, even one identical to an earlier one.
    const auto insert = prepare(m_db, "INSERT INTO refused_replies (library, commitments, "
                                      "received_at, game) VALUES (?1, ?2, ?3, ?4)");
    if (!insert) {
        return false;
    }
    sqlite3_bind_int(insert.get(), 1, library);
    sqlite3_bind_int(insert.get(), 2, commitments);
    sqlite3_bind_int64(insert.get(), 3, receivedAtUtc);
    bindGame(insert.get(), 4, game);
    return sqlite3_step(insert.get()) == SQLITE_DONE;
}

int CommitmentStore::refusedFor(protocol::Game game, int library) const {
    // coalesce turns the NULL sum of no rows into 0. Replies refused with 2 and 3 commitments give
    // 5.
    const auto query = prepare(m_db, "SELECT coalesce(sum(commitments), 0) FROM refused_replies "
                                     "WHERE library = ?1 AND game = ?2");
    if (!query) {
        return 0;
    }
    sqlite3_bind_int(query.get(), 1, library);
    bindGame(query.get(), 2, game);
    return sqlite3_step(query.get()) == SQLITE_ROW ? sqlite3_column_int(query.get(), 0) : 0;
}

bool CommitmentStore::noteDrawn(protocol::Game game,
                                const std::vector<std::pair<std::string, std::string>>& draws,
                                std::int64_t seenAtUtc) {
    // All draws are noted in one transaction, so a failure keeps none of them.
    if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    // OR IGNORE keeps the first digits and time seen for a game and period; a later sighting does
    // not replace them.
    const auto insert = prepare(m_db, "INSERT OR IGNORE INTO seen_draws (period, digits, "
                                      "first_seen_at, game) VALUES (?1, ?2, ?3, ?4)");
    // An empty list still commits and returns true, unless the statement could not be prepared.
    bool noted = insert != nullptr;
    for (const auto& [period, digits] : draws) {
        if (!noted) {
            break;
        }
        sqlite3_bind_text(insert.get(), 1, period.data(), static_cast<int>(period.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 2, digits.data(), static_cast<int>(digits.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert.get(), 3, seenAtUtc);
        bindGame(insert.get(), 4, game);
        noted = sqlite3_step(insert.get()) == SQLITE_DONE;
        // Reset lets the same statement run again for the next draw; every parameter is bound
        // afresh each time.
        sqlite3_reset(insert.get());
    }
    return sqlite3_exec(m_db, noted ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           noted;
}

std::map<std::string, SeenDraw> CommitmentStore::seenDraws(protocol::Game game) const {
    std::map<std::string, SeenDraw> seen;
    const auto query =
        prepare(m_db, "SELECT period, digits, first_seen_at FROM seen_draws WHERE game = ?1");
    if (!query) {
        return seen;
    }
    bindGame(query.get(), 1, game);
    while (sqlite3_step(query.get()) == SQLITE_ROW) {
        const auto* period = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
        const auto* digits = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 1));
        // The table's key makes each period unique per game, so each row fills its own entry.
        seen[period != nullptr ? period : ""] = {digits != nullptr ? digits : "",
                                                 sqlite3_column_int64(query.get(), 2)};
    }
    return seen;
}

bool keepCommitments(CommitmentStore& store, std::string_view replyBody, int library,
                     std::int64_t receivedAtUtc) {
    // The body is UTF-8 as received: "|" is never part of a multi-byte character.
    std::vector<std::pair<std::size_t, CommitmentRecord>> found; // record start, record
    // The loop also reads the piece after the last |, or the whole body when there is no |. An
    // empty body gives one empty piece, which is not a record. Each piece is tried as a record on
    // its own.
    std::size_t start = 0;
    while (start <= replyBody.size()) {
        const std::size_t end = std::min(replyBody.find('|', start), replyBody.size());
        if (auto commitment = parseCommitmentRecord(replyBody.substr(start, end - start))) {
            found.emplace_back(start, std::move(*commitment));
        }
        // When no | remains, end equals the size and start moves past it, ending the loop.
        start = end + 1;
    }
    if (found.empty()) {
        // No record means nothing to keep, which is not a failure.
        return true;
    }
    if (found.size() > 1) {
        // More than one record is not kept; the reply is counted as refused, with the number of
        // records found.
        return store.keepRefused(library, static_cast<int>(found.size()), receivedAtUtc);
    }
    // With body abc|R, where R parses, the record starts at 4 and the shown text is abc, without
    // the |. A record at the start of the body has an empty shown text.
    const auto& [recordStart, commitment] = found.front();
    // Every byte before the "|" that starts the record.
    const std::string shownText(replyBody.substr(0, recordStart == 0 ? 0 : recordStart - 1));
    return store.keep(commitment.period, library, commitment.digest, receivedAtUtc, shownText);
}

} // namespace velmora
