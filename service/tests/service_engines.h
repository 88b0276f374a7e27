#pragma once
// Runs a service suite on each storage engine: SQLite files, and PostgreSQL databases on the
// test process's own throw-away server. Every ServiceProcess a test starts without naming a
// database gets a fresh one of the test's engine.
//
//   class Wallet : public OnEachEngine {};            // or SharedService<options, OnEachEngine>
//   TEST_P(Wallet, ...) { ServiceProcess service; ... }
//   VELMORA_ON_EACH_ENGINE(Wallet);                  // "SQLite/Wallet.*", "PostgreSQL/Wallet.*"
//
// The PostgreSQL runs are skipped, saying why, only where the server binaries are missing.
#include "postgres_cluster.h"
#include "service/database.h"
#include "support/service_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::service::testing {

enum class StorageEngine { sqlite, postgresql };

// One database per service on the shared server, dropped when the service ends.
class FreshPostgresDatabases final : public velmora::testing::ServiceDatabases {
public:
    std::string create() override {
        const std::string name = "service_" + std::to_string(++m_created);
        return velmora::testing::sharedPostgresCluster().createDatabase(name);
    }
    void release(const std::string& database) override {
        velmora::testing::sharedPostgresCluster().dropDatabase(nameOf(database));
    }
    // The database name at the end of a URI.
    static std::string nameOf(const std::string& uri) { return uri.substr(uri.rfind('/') + 1); }

private:
    int m_created = 0;
};

inline FreshPostgresDatabases& freshPostgresDatabases() {
    static FreshPostgresDatabases databases;
    return databases;
}

// While it lives, services started without a database use `engine`.
class EngineChoice {
public:
    explicit EngineChoice(StorageEngine engine) {
        const bool postgres = engine == StorageEngine::postgresql &&
                              velmora::testing::PostgresCluster::unavailableReason().empty();
        velmora::testing::serviceDatabases() = postgres ? &freshPostgresDatabases() : nullptr;
    }
    EngineChoice(const EngineChoice&) = delete;
    EngineChoice& operator=(const EngineChoice&) = delete;
    ~EngineChoice() { velmora::testing::serviceDatabases() = nullptr; }
};

// Skips the running test when it is on PostgreSQL and no server can be started here.
inline void skipWithoutPostgres(StorageEngine engine) {
    if (engine == StorageEngine::postgresql) {
        if (const auto reason = velmora::testing::PostgresCluster::unavailableReason();
            !reason.empty()) {
            GTEST_SKIP() << "PostgreSQL: " << reason;
        }
    }
}

// The engine is chosen in the constructor, so a fixture's own ServiceProcess members already
// start on it.
class OnEachEngine : public ::testing::TestWithParam<StorageEngine> {
protected:
    OnEachEngine() : m_engineChoice(GetParam()) {}
    void SetUp() override { skipWithoutPostgres(GetParam()); }
    bool onPostgres() const { return GetParam() == StorageEngine::postgresql; }

private:
    EngineChoice m_engineChoice;
};

// The first column of every row `sql` reads from the database behind `service`, as text.
inline std::vector<std::string> storedColumn(const velmora::testing::ServiceProcess& service,
                                             const std::string& sql) {
    Connection connection(service.databasePath());
    auto query = connection.prepare(sql);
    std::vector<std::string> values;
    while (query.step()) {
        values.push_back(query.text(0));
    }
    return values;
}

} // namespace velmora::service::testing

// Each engine is its own test suite, so a suite's shared service is started once per engine.
#define VELMORA_ON_EACH_ENGINE(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(SQLite, Suite,                                                        \
                             ::testing::Values(velmora::service::testing::StorageEngine::sqlite)); \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        PostgreSQL, Suite,                                                                         \
        ::testing::Values(velmora::service::testing::StorageEngine::postgresql))
