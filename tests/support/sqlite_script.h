#pragma once
// Writes a store file the way an earlier version of the program left it: the test's own SQL
// script run straight on the file, with no store class in between.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velmora::testing {

// Runs `script` on the SQLite file at `path`, creating it when missing; the failure says why.
inline ::testing::AssertionResult runSqlOnFile(const std::string& path, const char* script) {
    sqlite3* opened = nullptr;
    const int openResult = sqlite3_open(path.c_str(), &opened);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(opened, sqlite3_close);
    if (openResult != SQLITE_OK) {
        return ::testing::AssertionFailure()
               << "cannot open " << path << ": " << sqlite3_errstr(openResult);
    }
    char* message = nullptr;
    if (sqlite3_exec(db.get(), script, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string why = message != nullptr ? message : "unknown error";
        sqlite3_free(message);
        return ::testing::AssertionFailure() << "the script failed on " << path << ": " << why;
    }
    return ::testing::AssertionSuccess();
}

} // namespace velmora::testing
