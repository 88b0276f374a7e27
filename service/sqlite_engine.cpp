#include "service/sqlite_engine.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmora::service {

namespace {
// A full disk, an I/O error or a file that cannot be written is the storage's fault, not the
// request's: the caller refuses the request as busy and the service goes on.
bool isStorageFault(int code) {
    switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void throwFailure(int code, std::string message) {
    if (isStorageFault(code)) {
        throw StorageFailure(std::move(message));
    }
    throw DatabaseError(std::move(message));
}

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throwFailure(db ? sqlite3_extended_errcode(db) : SQLITE_OK,
                 std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

// The statements a connection has prepared and that are not in use, by their SQL text.
// Preparing costs more than most of the service's queries themselves, and the service runs a
// small fixed set of statements, so each connection prepares each of them once.
class StatementCache {
public:
    explicit StatementCache(sqlite3* db) : db_(db) {}
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache() {
        for (auto& [sql, statements] : idle_) {
            for (sqlite3_stmt* statement : statements) {
                sqlite3_finalize(statement);
            }
        }
    }

    // An idle statement of that text, or a new one.
    sqlite3_stmt* take(std::string_view sql) {
        if (const auto found = idle_.find(sql); found != idle_.end() && !found->second.empty()) {
            sqlite3_stmt* statement = found->second.back();
            found->second.pop_back();
            return statement;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            fail(db_, "prepare");
        }
        return statement;
    }

    // Ends the statement's run (releasing what it read) and keeps it for the next use.
    void giveBack(std::string_view sql, sqlite3_stmt* statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        auto found = idle_.find(sql);
        if (found == idle_.end()) {
            if (idle_.size() == mostTexts) {
                sqlite3_finalize(statement);
                return;
            }
            found = idle_.emplace(std::string(sql), std::vector<sqlite3_stmt*>()).first;
        }
        found->second.push_back(statement);
    }

private:
    // Statements are fixed texts with bound values; the bound only guards against a caller
    // that composes texts.
    static constexpr std::size_t mostTexts = 256;

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };

    sqlite3* db_;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>, TextHash, std::equal_to<>> idle_;
};

class SqliteStatement final : public StatementEngine {
public:
    SqliteStatement(sqlite3* db, std::weak_ptr<StatementCache> cache, std::string_view sql)
        : db_(db), cache_(std::move(cache)), sql_(sql) {
        statement_ = cache_.lock()->take(sql_);
    }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement() override {
        if (const auto cache = cache_.lock()) {
            cache->giveBack(sql_, statement_);
        } else {
            sqlite3_finalize(statement_);
        }
    }

    void bind(int index, std::int64_t value) override {
        if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) {
            fail(db_, "bind");
        }
    }
    void bind(int index, std::string_view value) override {
        if (sqlite3_bind_text64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                SQLITE_UTF8) != SQLITE_OK) {
            fail(db_, "bind");
        }
    }
    void bindNull(int index) override {
        if (sqlite3_bind_null(statement_, index) != SQLITE_OK) {
            fail(db_, "bind");
        }
    }

    bool step() override {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) {
            return true;
        }
        if (result == SQLITE_DONE) {
            return false;
        }
        fail(db_, "step");
    }
    int changes() override { return sqlite3_changes(db_); }

    std::int64_t integer(int column) const override {
        return sqlite3_column_int64(statement_, column);
    }
    std::string text(int column) const override {
        const auto* bytes = sqlite3_column_text(statement_, column);
        const int size = sqlite3_column_bytes(statement_, column);
        return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                                   static_cast<std::size_t>(size))
                     : std::string();
    }
    bool isNull(int column) const override {
        return sqlite3_column_type(statement_, column) == SQLITE_NULL;
    }

private:
    sqlite3* db_;
    std::weak_ptr<StatementCache> cache_;
    std::string sql_;
    sqlite3_stmt* statement_ = nullptr;
};

// SQLite gives the journal files the mode of the database file, so a database created 0600
// keeps its WAL and shared-memory files private too, whatever the process's umask.
void createPrivately(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file >= 0) {
        ::close(file);
    }
}

class SqliteConnection final : public ConnectionEngine {
public:
    explicit SqliteConnection(const std::string& path) {
        if (path != ":memory:" && !path.empty()) {
            createPrivately(path);
        }
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DatabaseUnavailable("cannot open " + path + ": " + message);
        }
        // Other processes (the command-line tools) write to the same file; wait for them
        // briefly.
        sqlite3_busy_timeout(db_, 15000);
        execute("PRAGMA foreign_keys = ON");
        execute("PRAGMA synchronous = FULL");
        statements_ = std::make_shared<StatementCache>(db_);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection() override {
        statements_.reset();
        sqlite3_close(db_);
    }

    Engine engine() const override { return Engine::sqlite; }

    void execute(const char* sql) override {
        char* error = nullptr;
        if (const int result = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
            result != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throwFailure(sqlite3_extended_errcode(db_), std::move(message));
        }
    }

    std::unique_ptr<StatementEngine> prepare(std::string_view sql) override {
        return std::make_unique<SqliteStatement>(db_, statements_, sql);
    }

    const char* beginSql(bool immediate) const override {
        return immediate ? "BEGIN IMMEDIATE" : "BEGIN";
    }

    bool usable() override { return sqlite3_get_autocommit(db_) != 0; }

private:
    sqlite3* db_ = nullptr;
    std::shared_ptr<StatementCache> statements_;
};
} // namespace

std::unique_ptr<ConnectionEngine> openSqlite(const std::string& path) {
    return std::make_unique<SqliteConnection>(path);
}

} // namespace velmora::service
