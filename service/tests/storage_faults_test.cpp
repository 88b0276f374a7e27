// Every kind of write the service makes, met by a storage that fails under it: a SQLite file on
// a disk that is full (a small tmpfs filled to the last byte), a SQLite file whose syncs fail
// (libfiu in front of the real process), a PostgreSQL server that is stopped. Each write is
// refused (503 with the busy sentence, or the command's exit status and message), leaves
// nothing half-written, and succeeds by itself once the storage is back.
#include "postgres_cluster.h"
#include "service_engines.h"
#include "service_http.h"
#include "service_output.h"
#include "support/sanitizer_build.h"
#include "support/small_disk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::service::testing {
namespace {

using velmora::testing::CommandResult;
using velmora::testing::PostgresCluster;
using velmora::testing::ServiceOptions;
using velmora::testing::SmallDisk;

const std::string busyText = "服务器繁忙，请稍后重试";
const std::string payout = "支付宝:zs@example.com";

// The older draws of the official file (its header and the rows after the newest 1,000; the
// newest 664 belong to the changed game), so that importing the whole file later adds some.
std::string olderDrawsFile(const std::filesystem::path& folder) {
    std::ifstream all(realDrawsFile());
    std::vector<std::string> lines;
    for (std::string line; std::getline(all, line);) {
        lines.push_back(line);
    }
    const auto path = folder / "older-draws.csv";
    std::ofstream older(path);
    older << lines.front() << '\n';
    for (std::size_t i = 1001; i < lines.size(); ++i) {
        older << lines[i] << '\n';
    }
    return path.string();
}

// A way for the storage to fail, and to come back.
class StorageFault {
public:
    virtual ~StorageFault() = default;
    // Empty when this machine can make the fault.
    virtual std::string unavailableReason() const = 0;
    // The options of the service that is to meet the fault.
    virtual ServiceOptions options() = 0;
    virtual void inject(const ServiceProcess& service) = 0;
    virtual void lift(const ServiceProcess& service) = 0;
    // A command of the service's program, run while the fault is on.
    virtual CommandResult runDuringFault(const ServiceProcess& service,
                                         std::vector<std::string> words) {
        return service.run(std::move(words));
    }
    // SQLite's own failures are counted as storage errors; an absent server is an outage.
    virtual bool countedAsStorageError() const { return true; }
};

class FullDisk final : public StorageFault {
public:
    FullDisk() : m_disk(16 << 20) {}
    std::string unavailableReason() const override { return m_disk.unavailableReason(); }
    ServiceOptions options() override {
        ServiceOptions options;
        options.database = (m_disk.path() / "service.db").string();
        return options;
    }
    void inject(const ServiceProcess&) override { ASSERT_TRUE(m_disk.fill()); }
    void lift(const ServiceProcess&) override { m_disk.release(); }

private:
    SmallDisk m_disk;
};

// System calls fail in the service process (switched by fiu-ctrl while it runs) and in each
// command run meanwhile: the syncs (fsync, fdatasync) or SQLite's writes (pwrite). The preload
// cannot stand in front of the ASan runtime.
class FailingCalls final : public StorageFault {
public:
    explicit FailingCalls(std::vector<std::string> points) : m_points(std::move(points)) {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fiu-XXXXXX");
        if (::mkdtemp(pattern.data())) {
            m_folder = pattern;
        }
    }
    // The control pipes of a killed process stay behind; they go with the folder.
    ~FailingCalls() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::string unavailableReason() const override {
        if (velmora::testing::addressSanitizerBuild) {
            return "libfiu's preload cannot run in front of AddressSanitizer (Release only)";
        }
        if (std::system("command -v fiu-run >/dev/null 2>&1 && command -v fiu-ctrl >/dev/null "
                        "2>&1") != 0) {
            return "fiu-run and fiu-ctrl (fiu-utils) are not installed";
        }
        return {};
    }
    ServiceOptions options() override {
        ServiceOptions options;
        options.launcher = {"fiu-run", "-x", "-f", controlBase()};
        return options;
    }
    void inject(const ServiceProcess& service) override { control(service, "enable"); }
    void lift(const ServiceProcess& service) override { control(service, "disable"); }
    CommandResult runDuringFault(const ServiceProcess& service,
                                 std::vector<std::string> words) override {
        std::vector<std::string> launcher = {"fiu-run", "-x", "-f", ""};
        for (const std::string& point : m_points) {
            launcher.insert(launcher.end(), {"-c", "enable name=" + point});
        }
        return service.run(std::move(words), launcher);
    }

private:
    std::string controlBase() const { return (m_folder / "fiu-ctrl").string(); }
    void control(const ServiceProcess& service, const std::string& action) const {
        for (const std::string& point : m_points) {
            const std::string command = "fiu-ctrl -f " + controlBase() + " -c '" + action +
                                        " name=" + point + "' " + std::to_string(service.pid());
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
    }

    std::vector<std::string> m_points;
    std::filesystem::path m_folder;
};

// A PostgreSQL server of this suite's own (no other test's database goes away), stopped and
// started again; each test has a database of its own on it.
class StoppedServer final : public StorageFault {
public:
    std::string unavailableReason() const override { return PostgresCluster::unavailableReason(); }
    ServiceOptions options() override {
        static int databases = 0;
        ServiceOptions options;
        options.database = cluster().createDatabase("faults_" + std::to_string(++databases));
        return options;
    }
    void inject(const ServiceProcess&) override { cluster().stop(); }
    void lift(const ServiceProcess&) override { cluster().start(); }
    bool countedAsStorageError() const override { return false; }

private:
    static PostgresCluster& cluster() {
        static PostgresCluster server;
        if (!server.running()) {
            server.start();
        }
        return server;
    }
};

// What a write gave: accepted, refused as the storage's failure, or something else.
enum class Outcome { accepted, refused, other };

struct Attempt {
    Outcome outcome;
    std::string seen; // for a failing test to show
};

Attempt fromReply(const HttpReply& reply, bool accepted) {
    const std::string seen = std::to_string(reply.status) + " " + reply.body.substr(0, 200);
    if (reply.status == 503 && reply.body == busyText) {
        return {Outcome::refused, seen};
    }
    return {accepted ? Outcome::accepted : Outcome::other, seen};
}

struct WriteKind {
    const char* name;
    // Makes the write; `run` runs a command of the service's program.
    std::function<Attempt(const ServiceProcess&,
                          const std::function<CommandResult(std::vector<std::string>)>& run)>
        attempt;
    // What the write changes, as stored.
    std::function<std::vector<std::string>(const ServiceProcess&)> stored;
};

const std::vector<WriteKind>& writeKinds() {
    static const std::vector<WriteKind> kinds = {
        {"Withdrawal",
         [](const ServiceProcess& service, const auto&) {
             const HttpReply reply = get(service, withdrawalTarget("zs", "abc", "5", payout));
             return fromReply(reply, reply.status == 200 && reply.body.rfind("cg*", 0) == 0);
         },
         [](const ServiceProcess& service) {
             return storedColumn(service, "SELECT amount_fen || ' ' || status FROM withdrawals");
         }},
        {"FailedLoginCount",
         [](const ServiceProcess& service, const auto&) {
             const HttpReply reply = get(service, loginTarget("zs", "wrong"));
             return fromReply(reply, reply.status == 200 && reply.body != busyText);
         },
         [](const ServiceProcess& service) {
             return storedColumn(service, "SELECT count(*) FROM login_failures");
         }},
        {"Commitment",
         [](const ServiceProcess& service, const auto&) {
             const HttpReply reply = get(service, lotteryTarget("12", true));
             return fromReply(reply,
                              reply.status == 200 && reply.body.find("c=") != std::string::npos);
         },
         [](const ServiceProcess& service) {
             return storedColumn(service, "SELECT count(*) FROM prediction_nonces");
         }},
        {"DrawImport",
         [](const ServiceProcess&, const auto& run) {
             const CommandResult result = run({"import-draws", realDrawsFile()});
             const std::string seen = std::to_string(result.exitStatus) + " " + result.err;
             if (result.exitStatus == 0) {
                 return Attempt{Outcome::accepted, seen};
             }
             return Attempt{result.err.empty() ? Outcome::other : Outcome::refused, seen};
         },
         [](const ServiceProcess& service) {
             return storedColumn(service, "SELECT count(*) || ' ' || max(period) FROM draws");
         }},
    };
    return kinds;
}

struct FaultKind {
    const char* name;
    std::function<std::unique_ptr<StorageFault>()> make;
};

const std::vector<FaultKind> faultKinds = {
    {"SqliteDiskFull", [] { return std::make_unique<FullDisk>(); }},
    {"SqliteSyncFails",
     [] {
         return std::make_unique<FailingCalls>(
             std::vector<std::string>{"posix/io/sync/fsync", "posix/io/sync/fdatasync"});
     }},
    {"SqliteWriteFails",
     [] { return std::make_unique<FailingCalls>(std::vector<std::string>{"posix/io/rw/pwrite"}); }},
    {"PostgresStopped", [] { return std::make_unique<StoppedServer>(); }},
};

std::string storageErrorsCounted(const ServiceProcess& service) {
    const std::string metrics = get(adminHostPort(service), "/metrics").body;
    const std::string name = "\nvelmora_storage_errors_total ";
    const auto at = metrics.find(name);
    return at == std::string::npos
               ? ""
               : metrics.substr(at + name.size(), metrics.find('\n', at + 1) - at - name.size());
}

class StorageFaults : public ::testing::TestWithParam<std::tuple<FaultKind, WriteKind>> {};

TEST_P(StorageFaults, TheWriteIsRefusedLeavesNothingAndSucceedsOnceTheStorageIsBack) {
    const auto& [faultKind, write] = GetParam();
    const std::unique_ptr<StorageFault> fault = faultKind.make();
    if (const auto reason = fault->unavailableReason(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    ServiceOptions options = fault->options();
    const auto scratch =
        std::filesystem::temp_directory_path() / ("velmora-faults-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    options.importCsv = olderDrawsFile(scratch);
    ServiceProcess service(options);
    std::filesystem::remove_all(scratch);
    ASSERT_TRUE(service.addMember("zs", "abc"));
    ASSERT_TRUE(service.addRebate("zs", "lucky8", "100"));
    const auto before = write.stored(service);

    fault->inject(service);
    const Attempt during = write.attempt(service, [&](std::vector<std::string> words) {
        return fault->runDuringFault(service, std::move(words));
    });
    EXPECT_EQ(during.outcome, Outcome::refused) << during.seen;
    if (fault->countedAsStorageError() && std::string(write.name) != "DrawImport") {
        EXPECT_EQ(storageErrorsCounted(service), "1");
    }
    fault->lift(service);

    EXPECT_EQ(write.stored(service), before) << "a refused write left something behind";
    const Attempt after = write.attempt(
        service, [&](std::vector<std::string> words) { return service.run(std::move(words)); });
    EXPECT_EQ(after.outcome, Outcome::accepted) << after.seen << "\n"
                                                << printedBy(service, "serve.err");
    EXPECT_NE(write.stored(service), before);
}

INSTANTIATE_TEST_SUITE_P(EachFaultAndWrite, StorageFaults,
                         ::testing::Combine(::testing::ValuesIn(faultKinds),
                                            ::testing::ValuesIn(writeKinds())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
} // namespace velmora::service::testing
