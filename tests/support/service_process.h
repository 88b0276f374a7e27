#pragma once
// Runs the real velmora-service binary for a test, on a free port of 127.0.0.1 with a fresh
// database in a temporary folder.
//
//   #include "support/service_process.h"       // link velmora_service_process
//
//   using namespace velmora::testing;
//   ServiceProcess service;                           // empty database
//   ServiceProcess demo(withDemo());                  // demo draws + member "demo"/"12345"
//   ServiceProcess real(withImportedDraws(csvPath));  // draws imported before start
//   (or fill a ServiceOptions and pass it)
//
//   service.hostPort();   // "127.0.0.1:PORT", e.g. as the client's homeHost
//   service.baseUrl();    // "http://127.0.0.1:PORT", e.g. as siteBase
//   service.addMember("张三", "12345");          // account <= 6 GBK bytes, password <= 5
//   service.addRebate("张三", "lucky8", "12.5");  // member, referred account, yuan
//   service.run({"withdrawals"});                 // any subcommand against the same database
//
// The database is a SQLite file in the temporary folder, unless the options name one
// (`database`, e.g. a PostgreSQL URI; two services given the same one share it) or a
// ServiceDatabases source is installed (serviceDatabases()), which then gives each service a
// fresh database of its own and takes it back when the service ends.
//
// Texts given here are UTF-8 (as the service speaks); the client's request form and GBK are
// the client's business. The constructor throws std::runtime_error when the service does not
// come up; the destructor kills the process (SIGKILL, by pid), waits for it and removes the
// temporary folder. kill() and start() let a test stop the service hard and start it again on
// the same database.
#include "support/spawned_program.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velmora::testing {

#ifdef VELMORA_SERVICE_BINARY
inline constexpr const char* serviceBinary = VELMORA_SERVICE_BINARY;
#endif

struct ServiceOptions {
    // Seed demo draws and the member "demo" with password "12345" and some rebates.
    bool demo = false;
    // A results file to import (velmora-service import-draws) before the service starts.
    std::string importCsv;
    // More options for "serve", e.g. {"--latest-version", "4.3"}.
    std::vector<std::string> serveArguments;
    // What --db names; empty: see serviceDatabases(), else a SQLite file in the folder.
    std::string database;
    // Words before the program for "serve", e.g. {"fiu-run", "-x"} to fail system calls in it.
    std::vector<std::string> launcher;
};

// Where services get a database when their options name none.
class ServiceDatabases {
public:
    virtual ~ServiceDatabases() = default;
    // A fresh, empty database: what --db takes.
    virtual std::string create() = 0;
    virtual void release(const std::string& database) = 0;
};

// The source for services started from now on; null (the default): SQLite files. The source
// must outlive the services it gave databases to.
inline ServiceDatabases*& serviceDatabases() {
    static ServiceDatabases* current = nullptr;
    return current;
}

inline ServiceOptions withDemo() {
    ServiceOptions options;
    options.demo = true;
    return options;
}

inline ServiceOptions withImportedDraws(std::string csvPath) {
    ServiceOptions options;
    options.importCsv = std::move(csvPath);
    return options;
}

struct CommandResult {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

class ServiceProcess {
public:
    explicit ServiceProcess(ServiceOptions options = {}) : options_(std::move(options)) {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-service-XXXXXX");
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        folder_ = pattern;
        if (options_.database.empty() && serviceDatabases()) {
            databases_ = serviceDatabases();
            options_.database = databases_->create();
        }
        if (!options_.importCsv.empty()) {
            const auto imported = run({"import-draws", options_.importCsv});
            if (imported.exitStatus != 0) {
                throw std::runtime_error("import-draws failed: " + imported.err);
            }
        }
        start();
    }

    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    ~ServiceProcess() {
        kill();
        if (databases_) {
            try {
                databases_->release(options_.database);
            } catch (const std::exception&) {
                // Left to go with the test's database server.
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    const std::string& hostPort() const { return hostPort_; }
    std::string baseUrl() const { return "http://" + hostPort_; }
    // What --db names: the SQLite file, or the database the options or the source gave.
    std::string databasePath() const {
        return options_.database.empty() ? (folder_ / "service.db").string() : options_.database;
    }
    // The service's temporary folder, for a test's own files too.
    const std::filesystem::path& folder() const { return folder_; }
    pid_t pid() const { return pid_; }

    // Runs `velmora-service SUBCOMMAND --db <this database> ARGS...` and waits for it.
    // `launcher`: words before the program, as ServiceOptions::launcher.
    CommandResult run(std::vector<std::string> words,
                      const std::vector<std::string>& launcher = {}) const {
        if (words.empty()) {
            throw std::invalid_argument("run() needs a subcommand");
        }
        words.insert(words.begin() + 1, {"--db", databasePath()});
        const auto out = folder_ / "command.out";
        const auto err = folder_ / "command.err";
        const pid_t child = spawn(words, out, err, launcher);
        CommandResult result;
        result.exitStatus = waitFor(child);
        result.out = readFile(out);
        result.err = readFile(err);
        return result;
    }

    bool addMember(const std::string& account, const std::string& password) const {
        return run({"add-member", account, password}).exitStatus == 0;
    }
    bool addRebate(const std::string& member, const std::string& fromAccount,
                   const std::string& amount) const {
        return run({"add-rebate", member, fromAccount, amount}).exitStatus == 0;
    }

    // SIGKILL, as a crash would end it; the database stays for start().
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitFor(pid_);
            pid_ = -1;
        }
    }

    // Starts the service (again) on the same database and waits until it accepts connections.
    // After a restart the port is usually a different one.
    void start() {
        kill();
        std::vector<std::string> words = {"serve", "--listen", "127.0.0.1:0"};
        if (options_.demo) {
            words.push_back("--demo");
        }
        words.insert(words.end(), options_.serveArguments.begin(), options_.serveArguments.end());
        words.insert(words.begin() + 1, {"--db", databasePath()});
        const auto out = folder_ / "serve.out";
        const auto err = folder_ / "serve.err";
        pid_ = spawn(words, out, err, options_.launcher);
        const std::string marker = "listening on ";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = readFile(out);
            const auto at = text.find(marker);
            const auto end = text.find('\n', at);
            if (at != std::string::npos && end != std::string::npos) {
                hostPort_ = text.substr(at + marker.size(), end - at - marker.size());
                return;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                throw std::runtime_error("velmora-service ended before listening: " +
                                         readFile(err));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill();
        throw std::runtime_error("velmora-service did not start listening within 60 s");
    }

private:
    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    static int waitFor(pid_t child) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {
            if (errno != EINTR) {
                return -1;
            }
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    static pid_t spawn(const std::vector<std::string>& words, const std::filesystem::path& out,
                       const std::filesystem::path& err,
                       const std::vector<std::string>& launcher = {}) {
        std::vector<std::string> argv = launcher;
        argv.push_back(serviceBinary);
        argv.insert(argv.end(), words.begin(), words.end());
        return spawnProgram(std::move(argv), {.out = out, .err = err});
    }

    ServiceOptions options_;
    ServiceDatabases* databases_ = nullptr;
    std::filesystem::path folder_;
    std::string hostPort_;
    pid_t pid_ = -1;
};

} // namespace velmora::testing
