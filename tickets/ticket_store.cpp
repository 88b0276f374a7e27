/*
 * Keeps the member's tickets, and the draws they were checked against, in an SQLite database: a
 * file made owner-only beforehand, or an in-memory one when the path is empty. The constructor
 * opens the database, then useSchema reads user_version and, when it is older, migrate runs the
 * pending entries of `migrations`. Every write method opens a Transaction tied to m_lastFailure,
 * then prepares its Statements, and returns at the first step that does not succeed, so the
 * Transaction's destructor rolls back and records why. loadAll joins each ticket to the draw of
 * its game and period and drops rows that do not hold a valid ticket.
 */
#include "tickets/ticket_store.h"

#include "platform/damaged_store.h"
#include "tickets/game_numbers.h"
#include "tickets/ticket_entry.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>
#include <system_error>

namespace velmora::tickets {

namespace {

namespace fs = std::filesystem;

// Milliseconds SQLite keeps retrying a locked database before a call fails with SQLITE_BUSY; this
// is what lets BEGIN IMMEDIATE wait out another running program's write.
constexpr int busyWaitMs = 5000;

// Version n's statements take the schema from version n - 1 to n.
const std::array<const char*, TicketStore::schemaVersion> migrations = {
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
    "  digits TEXT NOT NULL) WITHOUT ROWID;",
    // Each ticket's stable id, carried by the export, so importing a file twice adds nothing.
    "ALTER TABLE tickets ADD COLUMN uid TEXT;"
    "UPDATE tickets SET uid = lower(hex(randomblob(16))) WHERE uid IS NULL;"
    "CREATE UNIQUE INDEX tickets_by_uid ON tickets (uid);",
    // Each ticket's game, and the draws kept by game: the two games' periods may meet (simulated
    // histories of the original game run past its last official period). Every ticket and draw
    // kept so far is the original game's.
    "ALTER TABLE tickets ADD COLUMN game TEXT NOT NULL DEFAULT 'original';"
    "CREATE TABLE game_draws ("
    "  game TEXT NOT NULL,"
    "  period TEXT NOT NULL,"
    "  digits TEXT NOT NULL,"
    "  PRIMARY KEY (game, period)) WITHOUT ROWID;"
    "INSERT INTO game_draws (game, period, digits) SELECT 'original', period, digits FROM draws;"
    "DROP TABLE draws;"
    "ALTER TABLE game_draws RENAME TO draws;",
};

// A prepared statement that finalizes itself; values are only ever bound, never spliced.
class Statement {
public:
    // On a failed prepare the pointer is set to null, so ready() reports false and step() returns
    // SQLITE_MISUSE instead of stepping nothing.
    Statement(sqlite3* db, std::string_view sql) {
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_statement,
                               nullptr) != SQLITE_OK) {
            m_statement = nullptr;
        }
    }
    // sqlite3_finalize on a null pointer is a harmless no-op, so a statement that never prepared
    // needs no check here.
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ready() const { return m_statement != nullptr; }
    Statement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the text at bind time, so the caller's buffer need not
    // outlive this call.
    Statement& bind(int index, std::string_view value) {
        sqlite3_bind_text(m_statement, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return m_statement == nullptr ? SQLITE_MISUSE : sqlite3_step(m_statement); }
    // Runs a statement that returns no rows, ready to be bound and run again.
    bool run() {
        // The reset lets a loop bind and run the same prepared statement again. Reset keeps the
        // bindings, but every caller rebinds each parameter before the next run.
        const bool done = step() == SQLITE_DONE;
        sqlite3_reset(m_statement);
        return done;
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    // A NULL column gives a null pointer and becomes an empty string. The length is read after
    // sqlite3_column_text, so it counts the bytes of that UTF-8 form.
    std::string text(int column) const {
        const auto* bytes = sqlite3_column_text(m_statement, column);
        return bytes == nullptr ? std::string()
                                : std::string(reinterpret_cast<const char*>(bytes),
                                              static_cast<std::size_t>(
                                                  sqlite3_column_bytes(m_statement, column)));
    }
    sqlite3_stmt* m() const { return m_statement; }
    // Tells a NULL column from empty text, which text() cannot; loadAll uses it for a ticket whose
    // draw is not kept.
    bool isNull(int column) const {
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// sqlite3_exec runs every semicolon-separated statement in `sql`, in order, and stops at the first
// error. Each migration entry relies on this, since it holds several statements.
bool execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Rolls back unless committed, keeping why it failed in `failure`. IMMEDIATE takes the write
// lock at once, so a second running program waits instead of failing half-way.
class Transaction {
public:
    // The shared failure slot is set at once: none, or the error of the failed BEGIN. A caller
    // reading lastFailure after this operation therefore never sees an older cause.
    Transaction(sqlite3* db, WriteFailure& failure)
        : m_db(db), m_failure(failure), m_open(execute(db, "BEGIN IMMEDIATE")) {
        m_failure =
            m_open ? WriteFailure::none : writeFailureOfSqlite(sqlite3_extended_errcode(db));
    }
    // Still open here means commit was never reached or failed. The error is read before ROLLBACK,
    // because the ROLLBACK call replaces SQLite's last error code. An early return with no SQLite
    // error pending is recorded as other.
    ~Transaction() {
        if (m_open) {
            m_failure = writeFailureOfSqlite(sqlite3_extended_errcode(m_db));
            if (m_failure == WriteFailure::none) {
                m_failure = WriteFailure::other;
            }
            execute(m_db, "ROLLBACK");
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool began() const { return m_open; }
    // After a failed COMMIT m_open stays true, so the destructor records the cause and rolls back.
    [[nodiscard]] bool commit() {
        if (!m_open || !execute(m_db, "COMMIT")) {
            return false;
        }
        m_open = false;
        return true;
    }

private:
    sqlite3* m_db;
    WriteFailure& m_failure;
    bool m_open;
};

// The folder is made owner-only when this program makes it; an existing one is left as it is.
bool prepareFolder(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        return true;
    }
    // create_directories returns false when it made nothing, which also happens if another process
    // made the folder in between; the directory check then decides.
    if (!fs::create_directories(folder, error)) {
        return fs::is_directory(folder, error);
    }
    // Only `folder` itself gets mode 0700 with replace, which removes whatever group and other
    // bits the umask left. Parent folders made by the same call keep their default permissions.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    return true;
}

// The file is created owner-only before SQLite opens it; SQLite gives its WAL and shared-memory
// files the same permissions.
bool prepareFile(const fs::path& file) {
    // O_CREAT with 0600 makes a new file owner-only, since the umask can only remove bits; fchmod
    // then narrows an existing file to 0600 as well. O_CLOEXEC keeps the descriptor out of any
    // child process.
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0) {
        return false;
    }
    const bool ownerOnly = ::fchmod(descriptor, S_IRUSR | S_IWUSR) == 0;
    ::close(descriptor);
    return ownerOnly;
}

// Stored numbers are groups separated by single spaces, and there must be exactly positionCount of
// them. For seven positions that means six spaces: a seventh space returns at once, and fewer
// spaces fail the final count. Two spaces in a row give an empty group, which goes on to
// parseNumbers.
std::optional<TicketNumbers> numbersFromText(std::string_view text, protocol::Game game) {
    std::array<std::string, positionCount> groups;
    std::size_t position = 0;
    for (const char c : text) {
        if (c == ' ') {
            if (++position == groups.size()) {
                return std::nullopt;
            }
        } else {
            groups[position] += c;
        }
    }
    return position + 1 == groups.size() ? parseNumbers(groups, game) : std::nullopt;
}

std::optional<std::int64_t> userVersion(sqlite3* db) {
    Statement version(db, "PRAGMA user_version");
    if (version.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return version.integer(0);
}

// `uid` empty: a new ticket, given a fresh random id.
bool insertTicket(Statement& insert, const Ticket& ticket, std::string_view uid = {}) {
    // An empty uid binds '', which insertSql's nullif turns into NULL, so coalesce stores 32
    // random hex characters. A non-empty uid is stored as given, and the unique index
    // tickets_by_uid makes a repeated one fail the insert.
    return insert.bind(1, ticket.period)
        .bind(2, ticketNumbersText(ticket.numbers))
        .bind(3, std::int64_t{ticket.multiple})
        .bind(4, uid)
        .bind(5, protocol::gameName(ticket.game))
        .run();
}

// Parameters ?1 to ?5 follow insertTicket's bind order: period, numbers, multiple, uid, game.
constexpr std::string_view insertSql =
    "INSERT INTO tickets (period, numbers, multiple, uid, game) VALUES (?1, ?2, ?3, "
    "coalesce(nullif(?4, ''), lower(hex(randomblob(16)))), ?5)";

} // namespace

// m_db can be null after a failed open, and sqlite3_close_v2 on null is a no-op.
void TicketStore::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

// Members are initialised in declaration order: m_setAside, m_lastFailure, m_db, then m_status. So
// the damaged-file check runs before opening, and m_db is constructed before openFile or
// openInMemory store a handle in it.
TicketStore::TicketStore(const fs::path& file)
    : m_setAside(setAsideIfDamaged(file)),
      m_status(file.empty() ? openInMemory() : openFile(file)) {
    // If a handle exists, its SQLite error is the cause; otherwise folder or file preparation
    // failed and errno is used. The handle is then dropped, so isOpen is false and no later call
    // touches it.
    if (m_status != Status::open) {
        m_lastFailure = m_db ? writeFailureOfSqlite(sqlite3_extended_errcode(m_db.get()))
                             : writeFailureOfErrno(errno);
        m_db.reset();
    }
}

TicketStore::~TicketStore() = default;

TicketStore::Status TicketStore::openFile(const fs::path& file) {
    if (!prepareFolder(file.parent_path()) || !prepareFile(file)) {
        return Status::cannotOpen;
    }
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The handle is kept before the result is checked: SQLite usually returns one even when
    // opening fails, and it must be closed and holds the error the constructor reads.
    m_db.reset(db);
    if (opened != SQLITE_OK) {
        return Status::cannotOpen;
    }
    // This timeout applies to every later statement on this connection, including each
    // Transaction's BEGIN IMMEDIATE.
    sqlite3_busy_timeout(db, busyWaitMs);
    // FULL: a saved ticket survives a power cut as well as a killed program.
    if (!execute(db, "PRAGMA journal_mode = WAL") || !execute(db, "PRAGMA synchronous = FULL")) {
        return Status::cannotOpen;
    }
    return useSchema();
}

TicketStore::Status TicketStore::openInMemory() {
    sqlite3* db = nullptr;
    // There is no folder, file, WAL or busy timeout here. The data lives only as long as m_db, and
    // no other connection can share it.
    const int opened = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
    m_db.reset(db);
    return opened == SQLITE_OK ? useSchema() : Status::cannotOpen;
}

TicketStore::Status TicketStore::useSchema() {
    const auto found = userVersion(m_db.get());
    if (!found) {
        return Status::cannotOpen;
    }
    // A file written by a newer program is left untouched, and nothing is migrated.
    if (*found > schemaVersion) {
        return Status::newerSchema;
    }
    // An equal version opens without any transaction; only an older one calls migrate.
    return *found == schemaVersion || migrate() ? Status::open : Status::cannotOpen;
}

// Every step and the version bump share one IMMEDIATE transaction, so a failure part-way leaves
// the old schema and version as they were. Example: found 1 runs migrations[1] and migrations[2],
// then sets user_version to 3.
bool TicketStore::migrate() {
    sqlite3* db = m_db.get();
    Transaction transaction(db, m_lastFailure);
    if (!transaction.began()) {
        return false;
    }
    // Read again under the write lock: another program may have migrated meanwhile.
    const auto from = userVersion(db);
    // Another program may have finished the migration while this one waited. Equal then counts as
    // success, while a newer version or an unreadable one counts as failure.
    if (!from || *from >= schemaVersion) {
        return from == schemaVersion;
    }
    // migrations[step] takes the schema from version step to step + 1.
    for (std::int64_t step = *from; step < schemaVersion; ++step) {
        if (!execute(db, migrations[static_cast<std::size_t>(step)])) {
            return false;
        }
    }
    const std::string setVersion = "PRAGMA user_version = " + std::to_string(schemaVersion);
    return execute(db, setVersion.c_str()) && transaction.commit();
}

std::vector<StoredTicket> TicketStore::loadAll() const {
    std::vector<StoredTicket> tickets;
    if (!isOpen()) {
        return tickets;
    }
    // The LEFT JOIN keeps tickets with no kept draw, giving d.digits as NULL. ORDER BY t.id
    // returns the tickets in entry order.
    Statement select(m_db.get(),
                     "SELECT t.id, t.period, t.numbers, t.multiple, t.announced, d.digits, t.uid, "
                     "t.game FROM tickets t "
                     "LEFT JOIN draws d ON d.game = t.game AND d.period = t.period ORDER BY t.id");
    while (select.step() == SQLITE_ROW) {
        const std::string period = select.text(1);
        const auto game = protocol::gameFromName(select.text(7));
        const auto numbers = game ? numbersFromText(select.text(2), *game) : std::nullopt;
        const std::int64_t multiple = select.integer(3);
        // A row with an unknown game, bad numbers, a bad period or a multiple out of range is
        // skipped. The rest of the load goes on.
        if (!isPeriod(period) || !numbers || multiple < minMultiple || multiple > maxMultiple) {
            continue;
        }
        StoredTicket stored;
        stored.id = select.integer(0);
        stored.ticket = {period, *numbers, static_cast<int>(multiple), *game};
        stored.announced = select.integer(4) != 0;
        stored.uid = select.text(6);
        const auto drawn = select.isNull(5) ? std::nullopt : drawCodes(*game, select.text(5));
        // drawnDigits and prizes are set only when drawCodes accepts the digits and the game is
        // current or isCheckableDraw accepts them. Otherwise both keep their defaults.
        if (drawn && (*game == protocol::Game::current || isCheckableDraw(select.text(5)))) {
            stored.drawnDigits = *drawn;
            stored.prizes = countPrizes(*game, stored.ticket.numbers, *drawn);
        }
        tickets.push_back(std::move(stored));
    }
    return tickets;
}

std::optional<std::int64_t> TicketStore::add(const Ticket& ticket) {
    // Success gives one id per ticket, so the one-element result always has a front.
    const auto ids = addAll({ticket});
    if (!ids) {
        return std::nullopt;
    }
    return ids->front();
}

// All or nothing: any failed insert returns before commit, and the Transaction destructor rolls
// back the earlier inserts. The transaction is declared before the statement, so the statement is
// finalised before ROLLBACK runs. An empty vector commits nothing and returns an empty list.
std::optional<std::vector<std::int64_t>> TicketStore::addAll(const std::vector<Ticket>& tickets) {
    if (!isOpen()) {
        return std::nullopt;
    }
    Transaction transaction(m_db.get(), m_lastFailure);
    Statement insert(m_db.get(), insertSql);
    if (!transaction.began() || !insert.ready()) {
        return std::nullopt;
    }
    std::vector<std::int64_t> ids;
    ids.reserve(tickets.size());
    for (const Ticket& ticket : tickets) {
        if (!insertTicket(insert, ticket)) {
            return std::nullopt;
        }
        // Read right after each insert on the same connection, so it is that ticket's new id.
        ids.push_back(sqlite3_last_insert_rowid(m_db.get()));
    }
    if (!transaction.commit()) {
        return std::nullopt;
    }
    return ids;
}

// Missing uids, when `uids` is shorter, count as empty. Uids inserted earlier in this same call
// are already in the table, so repeats within one file are skipped too. Example: uids "x", "", "x"
// with x not yet stored: the first ticket is added, the second gets a fresh uid, and the third is
// skipped, giving ids {a, b, nullopt}, uids {x, fresh} and skipped 1.
std::optional<ImportedIds> TicketStore::addImported(const std::vector<Ticket>& tickets,
                                                    const std::vector<std::string>& uids) {
    if (!isOpen()) {
        return std::nullopt;
    }
    Transaction transaction(m_db.get(), m_lastFailure);
    Statement insert(m_db.get(), insertSql);
    Statement stored(m_db.get(), "SELECT 1 FROM tickets WHERE uid = ?1");
    Statement uidOf(m_db.get(), "SELECT uid FROM tickets WHERE id = ?1");
    if (!transaction.began() || !insert.ready() || !stored.ready() || !uidOf.ready()) {
        return std::nullopt;
    }
    ImportedIds imported;
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        const std::string_view uid = i < uids.size() ? std::string_view(uids[i]) : "";
        if (!uid.empty()) {
            const int found = stored.bind(1, uid).step();
            // The lookup is reset so the next uid binds and steps from the start.
            sqlite3_reset(stored.m());
            if (found == SQLITE_ROW) {
                imported.ids.push_back(std::nullopt);
                ++imported.skipped;
                continue;
            }
        }
        if (!insertTicket(insert, tickets[i], uid)) {
            return std::nullopt;
        }
        const std::int64_t id = sqlite3_last_insert_rowid(m_db.get());
        imported.ids.push_back(id);
        // A generated uid exists only in SQL, so it is read back to report it.
        uidOf.bind(1, id).step();
        imported.uids.push_back(uidOf.text(0));
        sqlite3_reset(uidOf.m());
    }
    if (!transaction.commit()) {
        return std::nullopt;
    }
    return imported;
}

std::string TicketStore::uidOf(std::int64_t id) const {
    if (!isOpen()) {
        return {};
    }
    Statement select(m_db.get(), "SELECT uid FROM tickets WHERE id = ?1");
    return select.bind(1, id).step() == SQLITE_ROW ? select.text(0) : std::string();
}

// Deleting an id that does not exist still finishes with SQLITE_DONE, so it counts as success.
bool TicketStore::remove(std::int64_t id) {
    if (!isOpen()) {
        return false;
    }
    Transaction transaction(m_db.get(), m_lastFailure);
    Statement erase(m_db.get(), "DELETE FROM tickets WHERE id = ?1");
    return transaction.began() && erase.bind(1, id).run() && transaction.commit();
}

bool TicketStore::recordCheck(const CheckOutcome& outcome) {
    if (!isOpen()) {
        return false;
    }
    Transaction transaction(m_db.get(), m_lastFailure);
    // The parameters are numbered out of order: ?3 is the game, ?1 the period and ?2 the digits. A
    // draw already kept for that game and period gets its digits replaced.
    Statement keepDraw(m_db.get(),
                       "INSERT INTO draws (game, period, digits) VALUES (?3, ?1, ?2) "
                       "ON CONFLICT (game, period) DO UPDATE SET digits = excluded.digits");
    Statement announce(m_db.get(), "UPDATE tickets SET announced = 1 WHERE id = ?1");
    if (!transaction.began() || !keepDraw.ready() || !announce.ready()) {
        return false;
    }
    for (const Draw& draw : outcome.draws) {
        if (!keepDraw.bind(1, draw.period)
                 .bind(2, draw.digits)
                 .bind(3, protocol::gameName(outcome.game))
                 .run()) {
            return false;
        }
    }
    // Draws and announced flags share the transaction, so both are saved together or not at all.
    for (const std::int64_t id : outcome.newlyWon) {
        if (!announce.bind(1, id).run()) {
            return false;
        }
    }
    return transaction.commit();
}

} // namespace velmora::tickets
