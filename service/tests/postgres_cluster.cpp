/*
 * Runs a private PostgreSQL server for tests. It takes the newest server binaries that are
 * installed, creates a temporary folder holding the pid of the owning process, runs initdb there
 * and replaces pg_hba.conf, then starts postgres on a free loopback port and polls its lock file
 * until the file says "ready". When this process is root, initdb and postgres run through setpriv
 * as the postgres account, and the folder is chowned to that account. Databases are created,
 * dropped and queried by spawning psql against that port. Folders whose owner has died are cleared
 * before a new cluster starts. shutDown sends a signal and then SIGKILL after 60 s, and it serves
 * stop, the destructor and a start that never became ready.
 */
#include "postgres_cluster.h"

#include "support/spawned_program.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// This is the superuser that initdb creates through -U, and the only user pg_hba.conf lets in.
constexpr const char* clusterUser = "velmora";
// mkdtemp appends six characters to this prefix, and removeOrphanedClusters recognises cluster
// folders in the temporary directory by it.
constexpr const char* folderPrefix = "velmora-pg-";
constexpr const char* serverPackageHint =
    "install the Debian package postgresql (scripts/install-deps.sh does)";

// The system account that owns and runs the server when this process runs as root.
struct ServerAccount {
    uid_t uid = 0;
    gid_t gid = 0;
};

bool runsAsRoot() {
    return ::geteuid() == 0;
}

// Returns nullopt when there is no postgres account. The constructor has already refused that case
// through unavailableReason whenever this process is root.
std::optional<ServerAccount> systemPostgresAccount() {
    const passwd* entry = ::getpwnam("postgres");
    if (!entry) {
        return std::nullopt;
    }
    return ServerAccount{entry->pw_uid, entry->pw_gid};
}

bool isExecutable(const fs::path& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

// The bin folder of the newest installed server version, or empty.
fs::path newestServerBinaries() {
    // Stays empty when the folder is missing or no version qualifies. The error_code turns a
    // missing /usr/lib/postgresql into an empty loop instead of an exception.
    fs::path newest;
    int newestVersion = -1;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit folder names count, and they are compared as numbers. Given "9" and "13",
        // version 13 wins, and a name such as "9.6" is skipped.
        if (name.empty() || !std::all_of(name.begin(), name.end(),
                                         [](unsigned char c) { return std::isdigit(c); })) {
            continue;
        }
        const fs::path bin = entry.path() / "bin";
        // A version is only taken when all three programs used here are executable.
        if (!isExecutable(bin / "postgres") || !isExecutable(bin / "initdb") ||
            !isExecutable(bin / "psql")) {
            continue;
        }
        const int version = std::stoi(name);
        if (version > newestVersion) {
            newestVersion = version;
            newest = bin;
        }
    }
    return newest;
}

// A missing file reads as an empty string, which readPid and processAlive rely on.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Takes the first number in the file, which is the pid in both the owner file and postmaster.pid.
// An empty or non-numeric file gives -1.
pid_t readPid(const fs::path& path) {
    std::istringstream text(readFile(path));
    long pid = -1;
    text >> pid;
    return text ? static_cast<pid_t>(pid) : -1;
}

// A zombie (ended, not yet reaped by whoever adopted it) counts as gone.
bool processAlive(pid_t pid) {
    // ESRCH means there is no such process. A process of another user (EPERM) still counts and
    // goes on to the state check.
    if (::kill(pid, 0) != 0 && errno == ESRCH) {
        return false;
    }
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto nameEnd = stat.rfind(')');
    // The state is the character two places after the last ')', found with rfind because the
    // process name may itself contain ')'. For "1234 (postgres) Z …" that character is 'Z'. An
    // unreadable or short stat counts as alive.
    return nameEnd == std::string::npos || stat.size() < nameEnd + 3 || stat[nameEnd + 2] != 'Z';
}

bool commandLineMentions(pid_t pid, const std::string& text) {
    // The arguments are separated by NUL bytes and are joined with spaces here. This confirms that
    // a pid from an old lock file still belongs to that folder's server and not to a process that
    // reused the pid.
    std::string words = readFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::replace(words.begin(), words.end(), '\0', ' ');
    return words.find(text) != std::string::npos;
}

// Folders of clusters whose process ended without cleaning up (a crash, SIGKILL): their server
// has usually gone with them already; whatever is left of it is stopped and the folder removed.
void removeOrphanedClusters() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error)) {
        if (entry.path().filename().string().rfind(folderPrefix, 0) != 0) {
            continue;
        }
        // A missing owner file gives -1 and the folder is skipped. A live owner means the folder
        // is still in use.
        const pid_t owner = readPid(entry.path() / "owner");
        if (owner <= 0 || processAlive(owner)) {
            continue;
        }
        const fs::path data = entry.path() / "data";
        const pid_t server = readPid(data / "postmaster.pid");
        // SIGQUIT is an immediate shutdown. The folder is removed whether or not a server was
        // found.
        if (server > 0 && processAlive(server) && commandLineMentions(server, data.string())) {
            ::kill(server, SIGQUIT);
        }
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
    }
}

// Binding to port 0 (the address is zero-filled) lets the kernel pick a free port. The socket is
// closed before returning so the server can bind that port, which is why the constructor retries.
int freeLoopbackPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0) {
        throw std::runtime_error("cannot open a socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(socket);
    if (!bound) {
        throw std::runtime_error("cannot find a free port on 127.0.0.1");
    }
    return ntohs(address.sin_port);
}

// Starts a program in `folder`, its output and error added to the given files.
pid_t spawn(const std::vector<std::string>& words, const fs::path& folder, const fs::path& out,
            const fs::path& err) {
    // Appending lets repeated starts add to the same postgres.log instead of overwriting it.
    return velmora::testing::spawnProgram(
        words, {.out = out, .err = err, .append = true, .folder = folder});
}

// Retries waitpid on EINTR. Returns the exit code, or 128 plus the signal number (SIGKILL gives
// 137), or -1 on any other waitpid error.
int waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits until the child has ended, up to `limit`; true when it has (and is reaped).
bool waitFor(pid_t child, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        // ECHILD means the child is already reaped or is not ours, and that counts as ended. The
        // do-while checks at least once, even with a zero limit.
        if (ended == child || (ended < 0 && errno == ECHILD)) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// The words that run a program as the server's account: through setpriv when this process is
// root, directly otherwise. With `parentDeathSignal` the program gets that signal when the
// thread that started it ends (setpriv sets it after changing the user, which would clear it).
std::vector<std::string> asServerAccount(std::vector<std::string> words,
                                         const char* parentDeathSignal = nullptr) {
    // When the process is not root and no signal is asked for, the prefix stays empty and the
    // words run as they are. As root with a signal the command becomes "setpriv --reuid=U
    // --regid=G --init-groups --pdeathsig=SIGQUIT -- postgres …".
    std::vector<std::string> prefix;
    if (runsAsRoot() || parentDeathSignal) {
        prefix.push_back("setpriv");
        if (runsAsRoot()) {
            const auto account = systemPostgresAccount();
            prefix.push_back("--reuid=" + std::to_string(account->uid));
            prefix.push_back("--regid=" + std::to_string(account->gid));
            prefix.push_back("--init-groups");
        }
        if (parentDeathSignal) {
            prefix.push_back(std::string("--pdeathsig=") + parentDeathSignal);
        }
        prefix.push_back("--");
    }
    words.insert(words.begin(), prefix.begin(), prefix.end());
    return words;
}

// Does nothing unless this process is root. As root, files this process creates would otherwise
// belong to root, which the server account could not write.
void giveToServerAccount(const fs::path& path) {
    if (!runsAsRoot()) {
        return;
    }
    const auto account = systemPostgresAccount();
    if (::chown(path.c_str(), account->uid, account->gid) != 0) {
        throw std::runtime_error("cannot give " + path.string() + " to the user postgres");
    }
}

bool isSqlIdentifier(const std::string& name) {
    // A lower-case letter or underscore followed by up to 62 more characters, so 63 at most.
    // "wallet_test" passes, while "Wallet" and "1db" are refused. The names are pasted into SQL
    // and into the connection string.
    static const std::regex identifier("[a-z_][a-z0-9_]{0,62}");
    return std::regex_match(name, identifier);
}

std::string withoutFinalLineBreak(std::string text) {
    // Removes every trailing \n and \r, so "3\n" becomes "3".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

} // namespace

// The checks run in order, and the first one that fails gives the reason.
std::string PostgresCluster::unavailableReason() {
    if (newestServerBinaries().empty()) {
        return std::string("no PostgreSQL server under /usr/lib/postgresql/*/bin: ") +
               serverPackageHint;
    }
    if (runsAsRoot() && !systemPostgresAccount()) {
        return std::string("running as root, and there is no user postgres to run PostgreSQL "
                           "as: ") +
               serverPackageHint;
    }
    if (!isExecutable("/usr/bin/setpriv") && !isExecutable("/bin/setpriv")) {
        return "setpriv (Debian package util-linux) is missing";
    }
    return {};
}

PostgresCluster::PostgresCluster() {
    if (const auto reason = unavailableReason(); !reason.empty()) {
        throw std::runtime_error(reason);
    }
    // Orphans are cleared before this cluster creates its own folder.
    removeOrphanedClusters();
    m_binaries = newestServerBinaries();
    initialize();
    // The free port may be taken by someone else before the server binds it: then another.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freeLoopbackPort();
        if (startOnce()) {
            return;
        }
    }
    // The log is read before the folder holding it is removed.
    const std::string log = serverLog();
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
    throw std::runtime_error("PostgreSQL did not start:\n" + log);
}

PostgresCluster::~PostgresCluster() {
    // SIGQUIT stops the server at once, since the folder and all its data are removed right after.
    shutDown(SIGQUIT);
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
}

std::string PostgresCluster::user() {
    return clusterUser;
}

std::string PostgresCluster::uri(const std::string& database) const {
    return "postgresql://" + user() + "@127.0.0.1:" + std::to_string(m_port) + "/" + database;
}

std::string PostgresCluster::createDatabase(const std::string& name) const {
    if (!isSqlIdentifier(name)) {
        throw std::invalid_argument("not a plain database name: " + name);
    }
    // Connects to the "postgres" database that initdb creates, because a database cannot create
    // itself.
    psql("postgres", "CREATE DATABASE " + name);
    return uri(name);
}

void PostgresCluster::dropDatabase(const std::string& name) const {
    if (!isSqlIdentifier(name)) {
        throw std::invalid_argument("not a plain database name: " + name);
    }
    // IF EXISTS makes dropping an unknown name succeed. FORCE ends the sessions still connected to
    // the database.
    psql("postgres", "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

std::string PostgresCluster::psql(const std::string& database, const std::string& sql) const {
    if (!isSqlIdentifier(database)) {
        throw std::invalid_argument("not a plain database name: " + database);
    }
    // The counter is shared by every cluster and thread, so each call gets its own output files in
    // the folder.
    static std::atomic<int> calls{0};
    const std::string name = "psql-" + std::to_string(++calls);
    const fs::path out = m_folder / (name + ".out");
    const fs::path err = m_folder / (name + ".err");
    const std::string connection = "host=127.0.0.1 port=" + std::to_string(m_port) +
                                   " user=" + user() + " dbname=" + database +
                                   " connect_timeout=10";
    // -X skips the startup file and -q suppresses notices. -A and -t give unaligned rows without
    // headers, and ON_ERROR_STOP turns an SQL error into a nonzero exit.
    const int status = waitFor(spawn({(m_binaries / "psql").string(), "-X", "-q", "-A", "-t", "-v",
                                      "ON_ERROR_STOP=1", "-d", connection, "-c", sql},
                                     m_folder, out, err));
    const std::string printed = readFile(out);
    const std::string complaint = readFile(err);
    std::error_code ignored;
    // The output files are read before they are removed, so the error message survives the
    // cleanup.
    fs::remove(out, ignored);
    fs::remove(err, ignored);
    if (status != 0) {
        throw std::runtime_error("psql failed (" + std::to_string(status) + "): " + complaint);
    }
    return withoutFinalLineBreak(printed);
}

void PostgresCluster::stop() {
    // SIGINT is the fast shutdown: sessions end, and committed data stays for start().
    shutDown(SIGINT);
}

void PostgresCluster::start() {
    if (running()) {
        return;
    }
    // Makes a single attempt on the same port, so if another program has taken the port meanwhile,
    // this throws.
    if (!startOnce()) {
        throw std::runtime_error("PostgreSQL did not start again:\n" + serverLog());
    }
}

std::string PostgresCluster::serverLog() const {
    return readFile(m_folder / "postgres.log");
}

void PostgresCluster::initialize() {
    // mkdtemp replaces the six X characters in place and creates the folder with owner-only
    // access.
    std::string pattern = (fs::temp_directory_path() / (std::string(folderPrefix) + "XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    m_folder = pattern;
    // The folder must belong to the server account before initdb, run as that account, can create
    // data inside it.
    giveToServerAccount(m_folder);
    // The pid is written so that a later process can tell whether this folder's owner is still
    // alive.
    writeFile(m_folder / "owner", std::to_string(::getpid()) + "\n");

    const fs::path log = m_folder / "initdb.log";
    // initdb runs without a parent-death signal, as a child that is awaited right here.
    const int status = waitFor(
        spawn(asServerAccount({(m_binaries / "initdb").string(), "-D", (m_folder / "data").string(),
                               "-U", user(), "--auth=trust", "--encoding=UTF8", "--locale=C",
                               "--no-sync", "--no-instructions"}),
              m_folder, log, log));
    // A failed initdb leaves no folder behind.
    if (status != 0) {
        const std::string output = readFile(log);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
        throw std::runtime_error("initdb failed:\n" + output);
    }
    // Only the cluster's own user, only from this machine.
    const fs::path hba = m_folder / "data" / "pg_hba.conf";
    writeFile(hba, "local all " + user() + " trust\nhost all " + user() + " 127.0.0.1/32 trust\n");
    // The file was written by this process, so as root it has to be handed back to the server
    // account.
    giveToServerAccount(hba);
}

// Starts the server on m_port and waits until it accepts connections; false when it ended
// before that (its reasons are in the log).
bool PostgresCluster::startOnce() {
    const fs::path data = m_folder / "data";
    const fs::path log = m_folder / "postgres.log";
    // Loopback only; durability traded for speed, as nothing here outlives the test.
    const std::vector<std::string> settings = {"listen_addresses=127.0.0.1",
                                               "unix_socket_directories=" + m_folder.string(),
                                               "fsync=off",
                                               "synchronous_commit=off",
                                               "full_page_writes=off",
                                               "shared_buffers=32MB",
                                               "max_connections=200"};
    // Each setting becomes a separate "-c" pair after the port.
    std::vector<std::string> words = {(m_binaries / "postgres").string(), "-D", data.string(), "-p",
                                      std::to_string(m_port)};
    for (const auto& setting : settings) {
        words.insert(words.end(), {"-c", setting});
    }
    // SIGQUIT is the server's immediate shutdown: a test process that dies takes it along.
    m_serverPid = spawn(asServerAccount(words, "SIGQUIT"), m_folder, log, log);
    // The server gets 120 seconds to report ready before it is killed.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < deadline) {
        // The lock file's eighth line is the server's state; "ready" once it takes connections.
        std::istringstream lockFile(readFile(data / "postmaster.pid"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(lockFile, line);) {
            lines.push_back(line);
        }
        // The first line must equal the pid just spawned, so a stale lock file from an earlier
        // server is never taken for ready.
        if (lines.size() >= 8 && lines[0] == std::to_string(m_serverPid) &&
            lines[7].rfind("ready", 0) == 0) {
            return true;
        }
        int status = 0;
        // A server that exited is reaped here. Its pid is reset, and false lets the constructor
        // retry on another port.
        if (::waitpid(m_serverPid, &status, WNOHANG) == m_serverPid) {
            m_serverPid = -1;
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    // A server still starting at the deadline is killed so that no process outlives the exception.
    shutDown(SIGKILL);
    throw std::runtime_error("PostgreSQL did not become ready within 120 s:\n" + serverLog());
}

void PostgresCluster::shutDown(int signal) {
    // Does nothing when no server is running, which makes repeated stop() calls and the destructor
    // after stop() harmless.
    if (m_serverPid <= 0) {
        return;
    }
    ::kill(m_serverPid, signal);
    // After 60 seconds without exiting, the server gets SIGKILL and is then waited for without a
    // limit.
    if (!waitFor(m_serverPid, 60s)) {
        ::kill(m_serverPid, SIGKILL);
        waitFor(m_serverPid);
    }
    m_serverPid = -1;
}

PostgresCluster& sharedPostgresCluster() {
    // The function-local static is built on the first call, initialised once even when several
    // threads call at the same time, and destroyed at process exit.
    static PostgresCluster cluster;
    return cluster;
}

} // namespace velmora::testing
