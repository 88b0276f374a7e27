#include "platform/damaged_store.h"

#include "platform/write_failure.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <system_error>

namespace velmora {

namespace {

namespace fs = std::filesystem;

// A file that does not begin as every SQLite database does is no database. Told before SQLite
// opens it, which would otherwise take a -wal file beside it for its own and remove it.
bool lacksDatabaseHeader(const fs::path& file) {
    static constexpr char header[] = "SQLite format 3";
    std::ifstream bytes(file, std::ios::binary);
    char start[sizeof header] = {};
    bytes.read(start, sizeof header);
    const auto read = bytes.gcount();
    return read > 0 && (read < static_cast<std::streamsize>(sizeof header) ||
                        std::memcmp(start, header, sizeof header) != 0);
}

// The result of opening the file and reading its schema and header; SQLITE_OK when sound.
int openingResult(const fs::path& file) {
    if (lacksDatabaseHeader(file)) {
        return SQLITE_NOTADB;
    }
    sqlite3* db = nullptr;
    int result =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (result == SQLITE_OK) {
        // Reading the schema reads page 1 and every table's root: a file that is no database
        // or whose schema is damaged says so here.
        result = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
        result = result == SQLITE_OK ? SQLITE_OK : sqlite3_extended_errcode(db);
    }
    sqlite3_close_v2(db);
    return result;
}

std::string timestamp(std::time_t now) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

} // namespace

std::optional<fs::path> setAsideIfDamaged(const fs::path& file, std::time_t now) {
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(file, error) ||
        writeFailureOfSqlite(openingResult(file)) != WriteFailure::damaged) {
        return std::nullopt;
    }
    fs::path aside = file;
    aside += ".damaged-" + timestamp(now);
    for (int more = 2; fs::exists(aside, error); ++more) {
        aside = file;
        aside += ".damaged-" + timestamp(now) + "-" + std::to_string(more);
    }
    fs::rename(file, aside, error);
    if (error) {
        return std::nullopt;
    }
    for (const char* companion : {"-wal", "-shm"}) {
        fs::path from = file;
        from += companion;
        fs::path to = aside;
        to += companion;
        if (fs::exists(from, error)) {
            fs::rename(from, to, error);
        }
    }
    return aside;
}

std::string damagedStoreMessage(const std::string& what, const fs::path& movedTo) {
    return what + "文件已损坏，已改用新的空白文件。旧文件没有删除，已移到：" + movedTo.string() +
           "。如需找回其中的记录，请关闭本程序后用 SQLite 工具（sqlite3 的 .recover 命令）从旧文件"
           "恢复，或将旧文件改回原名覆盖新文件。";
}

} // namespace velmora
