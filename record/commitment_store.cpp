#include "record/commitment_store.h"

#include "net/request.h"
#include "platform/damaged_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace velmora {

namespace {
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS commitments (
    period TEXT NOT NULL,
    library INTEGER NOT NULL,
    digest TEXT NOT NULL,
    received_at INTEGER NOT NULL,
    PRIMARY KEY (period, library, digest)
);
)sql";

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementCloser>;

StatementHandle prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return StatementHandle(statement);
}

// The folder and the file are the member's alone; SQLite gives its WAL files the file's mode.
bool createOwnerOnly(const std::filesystem::path& path) {
    std::error_code error;
    if (path.has_parent_path()) {
        const auto folder = path.parent_path();
        if (!std::filesystem::exists(folder, error)) {
            std::filesystem::create_directories(folder, error);
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
        }
    }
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
    auto setAside = setAsideIfDamaged(path);
    if (!createOwnerOnly(path)) {
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<CommitmentStore> store(new CommitmentStore(db));
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return nullptr;
    }
    store->m_setAside = std::move(setAside);
    return store;
}

CommitmentStore::~CommitmentStore() {
    sqlite3_close(m_db);
}

bool CommitmentStore::keep(const std::string& period, int library, const std::string& digest,
                           std::int64_t receivedAtUtc) {
    const auto insert = prepare(m_db, "INSERT OR IGNORE INTO commitments (period, library, "
                                      "digest, received_at) VALUES (?1, ?2, ?3, ?4)");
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
    if (sqlite3_step(insert.get()) != SQLITE_DONE) {
        ++m_failedKeeps;
        m_lastFailure = writeFailureOfSqlite(sqlite3_extended_errcode(m_db));
        return false;
    }
    return true;
}

std::map<std::string, std::vector<KeptCommitment>> CommitmentStore::keptFor(int library) const {
    std::map<std::string, std::vector<KeptCommitment>> kept;
    const auto query =
        prepare(m_db, "SELECT period, digest, received_at FROM commitments WHERE library = ?1");
    if (!query) {
        return kept;
    }
    sqlite3_bind_int(query.get(), 1, library);
    while (sqlite3_step(query.get()) == SQLITE_ROW) {
        const auto column = [&query](int index) {
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(query.get(), index));
            return std::string(text != nullptr ? text : "");
        };
        kept[column(0)].push_back({column(1), sqlite3_column_int64(query.get(), 2)});
    }
    return kept;
}

bool keepCommitments(CommitmentStore& store, std::string_view replyText, int library,
                     std::int64_t receivedAtUtc) {
    bool kept = true;
    for (const Text& record : splitText(replyText, '|')) {
        if (const auto commitment = parseCommitmentRecord(record)) {
            kept =
                store.keep(commitment->period, library, commitment->digest, receivedAtUtc) && kept;
        }
    }
    return kept;
}

} // namespace velmora
