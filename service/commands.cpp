/*
 * Carries out each subcommand. runCommand checks the --db target, dispatches on the command name
 * and turns any exception into exit code 1. Most commands check their arguments and options first
 * and only then open the database through openDatabase. openDatabase creates a SQLite file's
 * folder and prepares the tables while a startup lock is held. Exit codes are 0 on success, 2 for
 * a command line that cannot be used, and 1 for a refused action or an error.
 */
#include "service/commands.h"

#include "service/backtest.h"
#include "service/client_address.h"
#include "service/database.h"
#include "service/draws_import.h"
#include "service/game_backtest.h"
#include "service/lottery_handlers.h"
#include "service/members.h"
#include "service/money.h"
#include "service/postgres_engine.h"
#include "service/schema.h"
#include "service/server.h"
#include "service/terminal_text.h"
#include "service/text_rules.h"
#include "service/wallet.h"

#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <tuple>

namespace velmora::service {

namespace {
// Exit status for a command line that cannot be used; the 1 that follows is for a well-formed
// request that is refused or fails.
constexpr int exitUsage = 2;
constexpr int exitRefused = 1;

std::string databasePath(const CommandLine& line) {
    return line.option("--db").value_or(defaultDatabasePath());
}

// Opens (creating a SQLite file and its folder when needed) the database with its tables in
// place.
std::unique_ptr<Connection> openDatabase(const CommandLine& line) {
    const std::string target = databasePath(line);
    // A PostgreSQL target has no local folder to create.
    if (!isPostgresTarget(target)) {
        const std::filesystem::path path = target;
        if (path.has_parent_path()) {
            std::filesystem::create_directories(path.parent_path());
        }
    }
    auto connection = std::make_unique<Connection>(target);
    // The startup lock stays held while prepareDatabase runs and ends with this scope, before the
    // connection is returned.
    const StartupLock startup(*connection);
    prepareDatabase(*connection);
    return connection;
}

// False (after saying why) when --db names a PostgreSQL database in a way that cannot be used.
bool checkDatabaseTarget(const CommandLine& line) {
    const std::string target = databasePath(line);
    if (!isPostgresTarget(target)) {
        return true;
    }
    if (const std::string problem = postgresTargetProblem(target); !problem.empty()) {
        std::cerr << "velmora-service: --db: " << problem << '\n';
        return false;
    }
    return true;
}

// Exactly `count` arguments are accepted; any other number prints the expected count and the
// usage.
bool expectArguments(const CommandLine& line, std::size_t count) {
    if (line.arguments.size() != count) {
        std::cerr << "velmora-service " << line.command << ": expected " << count << " arguments\n"
                  << usageText();
        return false;
    }
    return true;
}

std::optional<int> parsePort(const std::string& text) {
    int port = -1;
    // from_chars must consume the whole text, so "80x", " 80" and "+80" are refused; the range
    // keeps 0, which picks a free port.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

std::optional<std::pair<std::string, int>> parseHostPort(const std::string& text) {
    // Splits at the last colon, so "::1:8080" gives host "::1" and port 8080; a text with no
    // colon, or ":8080" with an empty host, is refused.
    const auto colon = text.rfind(':');
    const auto port = colon == std::string::npos ? std::nullopt : parsePort(text.substr(colon + 1));
    if (!port || colon == 0) {
        return std::nullopt;
    }
    return std::pair(text.substr(0, colon), *port);
}

// Reads the option `name` into `value` when given; false (after saying why) when it is not a
// number from `low` to `high`.
bool readNumber(const CommandLine& line, const std::string& name, int low, int high, int& value) {
    const auto text = line.option(name);
    if (!text) {
        return true;
    }
    int number = 0;
    // A value with trailing text, such as "16k", is refused instead of being read as 16.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
    if (error != std::errc() || end != text->data() + text->size() || number < low ||
        number > high) {
        std::cerr << "velmora-service: " << name << " takes a number from " << low << " to " << high
                  << '\n';
        return false;
    }
    value = number;
    return true;
}

bool readLimits(const CommandLine& line, ServiceSettings& settings) {
    // The && chain stops at the first bad option, so only that one is reported; an option not
    // given keeps its ServiceSettings default.
    return readNumber(line, "--threads", 2, 1024, settings.threads) &&
           readNumber(line, "--max-connections", 1, 1'000'000, settings.maxConnections) &&
           readNumber(line, "--max-per-address", 1, 1'000'000, settings.maxConnectionsPerAddress) &&
           readNumber(line, "--ipv6-prefix", 16, 128, settings.ipv6PrefixBits) &&
           readNumber(line, "--header-timeout", 1, 3600, settings.headerTimeoutSeconds) &&
           readNumber(line, "--keep-alive", 1, 3600, settings.keepAliveSeconds) &&
           readNumber(line, "--max-header-bytes", 4096, 16 * 1024 * 1024,
                      settings.maxHeaderBytes) &&
           readNumber(line, "--listen-backlog", 1, 65535, settings.listenBacklog) &&
           readNumber(line, "--login-lock-seconds", 1, 7 * 24 * 3600, settings.loginLockSeconds);
}

bool readTrustedProxies(const CommandLine& line, ServiceSettings& settings) {
    const auto list = line.option("--trusted-proxy");
    if (!list) {
        return true;
    }
    std::string_view rest = *list;
    while (true) {
        const auto comma = rest.find(',');
        const auto address = canonicalAddress(rest.substr(0, comma));
        if (!address) {
            std::cerr
                << "velmora-service: --trusted-proxy takes IP addresses separated by commas\n";
            return false;
        }
        settings.trustedProxies.push_back(*address);
        if (comma == std::string_view::npos) {
            return true;
        }
        rest.remove_prefix(comma + 1);
    }
}

// Every option is read and checked before the database is opened; the first bad one ends the
// command with exit 2.
int serve(const CommandLine& line) {
    ServiceSettings settings;
    // One loop parses both addresses: each tuple points at the settings fields it fills, and
    // std::tie writes the host and port through those pointers.
    for (const auto& [name, host, port] :
         {std::tuple{"--listen", &settings.listenHost, &settings.listenPort},
          std::tuple{"--admin-listen", &settings.adminHost, &settings.adminPort}}) {
        if (const auto text = line.option(name)) {
            const auto address = parseHostPort(*text);
            if (!address) {
                std::cerr << "velmora-service: " << name << " takes HOST:PORT\n";
                return exitUsage;
            }
            std::tie(*host, *port) = *address;
        }
    }
    settings.publicHost = line.option("--public-host").value_or("");
    if (!readTrustedProxies(line, settings)) {
        return exitUsage;
    }
    settings.demo = line.flag("--demo");
    if (const auto version = line.option("--latest-version")) {
        // The client reads exactly three characters after the "v".
        if (version->size() != 3 || !std::isdigit(static_cast<unsigned char>((*version)[0])) ||
            (*version)[1] != '.' || !std::isdigit(static_cast<unsigned char>((*version)[2]))) {
            std::cerr << "velmora-service: --latest-version takes a version like 4.3\n";
            return exitUsage;
        }
        settings.latestVersion = *version;
    }
    settings.downloadUrl = line.option("--download-url").value_or("");
    if (!settings.downloadUrl.empty() && (settings.downloadUrl.rfind("http://", 0) != 0 ||
                                          settings.downloadUrl.find("。") != std::string::npos)) {
        std::cerr << "velmora-service: --download-url must be an http:// address\n";
        return exitUsage;
    }
    if (!readLimits(line, settings)) {
        return exitUsage;
    }
    openDatabase(line); // creates the folder and the tables before the pool opens connections
    // The connection returned above is dropped at once; runServer receives only the target text.
    settings.databasePath = databasePath(line);
    return runServer(settings);
}

// The password of add-member when it is not on the command line (where every local user could
// read it in the process list): the first line of standard input, typed without echo on a
// terminal.
std::optional<std::string> readPasswordFromInput() {
    const bool terminal = isatty(STDIN_FILENO) != 0;
    termios saved{};
    // Echo is turned off only when stdin is a terminal whose settings could be read; piped input
    // is read as it is, with no prompt.
    if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::cerr << "password: " << std::flush;
    }
    std::string password;
    const bool read = static_cast<bool>(std::getline(std::cin, password));
    if (terminal) {
        // Writes back the saved settings after the read, whether or not it succeeded, and ends the
        // prompt's line.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
    }
    // Drops a carriage return left by a line ending in CR LF.
    if (!password.empty() && password.back() == '\r') {
        password.pop_back();
    }
    // End of input before any line gives nothing; an empty line gives an empty password, which
    // passwordProblem then judges.
    return read ? std::optional(password) : std::nullopt;
}

int addMemberCommand(const CommandLine& line) {
    // One argument reads the password from standard input and two take it from the command line;
    // any other count prints the usage.
    if (line.arguments.size() != 1 && !expectArguments(line, 2)) {
        return exitUsage;
    }
    const std::string& account = line.arguments[0];
    const auto password =
        line.arguments.size() == 2 ? std::optional(line.arguments[1]) : readPasswordFromInput();
    if (!password) {
        std::cerr << "velmora-service add-member: no password on standard input\n";
        return exitRefused;
    }
    // Both rules are checked before the database is opened, the account's first, and the first
    // problem found is the one reported.
    for (const auto& problem : {accountProblem(account), passwordProblem(*password)}) {
        if (!problem.empty()) {
            std::cerr << "velmora-service add-member: " << problem << '\n';
            return exitRefused;
        }
    }
    auto connection = openDatabase(line);
    // An existing account is refused here, before addMember is called.
    if (findMember(*connection, account)) {
        std::cerr << "velmora-service add-member: the account " << account << " exists already\n";
        return exitRefused;
    }
    addMember(*connection, account, *password);
    std::cout << "added member " << escapedForTerminal(account) << '\n';
    return 0;
}

int addRebateCommand(const CommandLine& line) {
    if (!expectArguments(line, 3)) {
        return exitUsage;
    }
    const auto amount = parseYuan(line.arguments[2]);
    // Amounts that cannot be parsed, and zero or negative ones, are refused before the database
    // opens.
    if (!amount || *amount <= 0) {
        std::cerr << "velmora-service add-rebate: the amount must be yuan above 0 with at most "
                     "two decimals\n";
        return exitRefused;
    }
    // FROM_ACCOUNT must only follow the account rules; only MEMBER is looked up in the database.
    if (const auto problem = accountProblem(line.arguments[1]); !problem.empty()) {
        std::cerr << "velmora-service add-rebate: FROM_ACCOUNT: " << problem << '\n';
        return exitRefused;
    }
    auto connection = openDatabase(line);
    const auto member = findMember(*connection, line.arguments[0]);
    if (!member) {
        std::cerr << "velmora-service add-rebate: no member " << line.arguments[0] << '\n';
        return exitRefused;
    }
    addRebate(*connection, member->id, line.arguments[1], *amount);
    std::cout << "added a rebate of " << formatYuan(*amount) << " yuan for "
              << escapedForTerminal(member->account) << " from " << line.arguments[1] << '\n';
    return 0;
}

int withdrawalsCommand(const CommandLine& line) {
    if (!expectArguments(line, 0)) {
        return exitUsage;
    }
    auto connection = openDatabase(line);
    const auto approve = line.option("--approve");
    const auto reject = line.option("--reject");
    if (approve && reject) {
        std::cerr << "velmora-service withdrawals: choose --approve or --reject\n";
        return exitUsage;
    }
    if (approve || reject) {
        const std::string& idText = approve ? *approve : *reject;
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // The id must parse as a whole number before decideWithdrawal is called; a bad id and a
        // decision that finds nothing pending get the same refusal, and approve.has_value() passes
        // true for approve and false for reject.
        if (error != std::errc() || end != idText.data() + idText.size() ||
            !decideWithdrawal(*connection, id, approve.has_value())) {
            std::cerr << "velmora-service withdrawals: no pending withdrawal " << idText << '\n';
            return exitRefused;
        }
        std::cout << "withdrawal " << id << (approve ? " approved" : " rejected") << '\n';
        return 0;
    }
    // With neither option, every withdrawal is listed on one tab-separated line, with the account
    // and destination escaped for the terminal.
    for (const auto& record : listWithdrawals(*connection)) {
        std::cout << record.id << '\t' << escapedForTerminal(record.account) << '\t'
                  << formatYuan(record.amount) << '\t' << escapedForTerminal(record.destination)
                  << '\t' << record.status << '\t' << record.requestedAt << '\t' << record.decidedAt
                  << '\n';
    }
    return 0;
}

int backtestCommand(const CommandLine& line) {
    if (!expectArguments(line, 0)) {
        return exitUsage;
    }
    // Without --library, the number of months is the one a default ServiceSettings holds.
    int months = ServiceSettings{}.defaultLibraryMonths;
    if (const auto library = line.option("--library")) {
        const auto [end, error] =
            std::from_chars(library->data(), library->data() + library->size(), months);
        if (error != std::errc() || end != library->data() + library->size() || months < 1 ||
            months > maxLibraryMonths) {
            std::cerr << "velmora-service backtest: --library takes a number from 1 to "
                      << maxLibraryMonths << '\n';
            return exitUsage;
        }
    }
    // Without --game, the original game is tested.
    const std::string gameText = line.option("--game").value_or("original");
    const auto game = protocol::gameFromName(gameText);
    if (!game) {
        std::cerr << "velmora-service backtest: --game takes current or original\n";
        return exitUsage;
    }
    auto connection = openDatabase(line);
    const auto predictions = backtestPredictions(allDrawsOldestFirst(*connection, *game), months);
    // The original game prints through printBacktest; any other game prints through
    // printGameBacktest, which is told the game.
    if (*game == Game::original) {
        printBacktest(std::cout, predictions, months);
    } else {
        printGameBacktest(std::cout, *game, predictions, months);
    }
    return 0;
}

int importDrawsCommand(const CommandLine& line) {
    if (!expectArguments(line, 1)) {
        return exitUsage;
    }
    // The file is opened before the database, so an unreadable file leaves the database untouched;
    // binary mode hands importDraws the line endings as they are.
    std::ifstream input(line.arguments[0], std::ios::binary);
    if (!input) {
        std::cerr << "velmora-service import-draws: cannot read " << line.arguments[0] << '\n';
        return exitRefused;
    }
    auto connection = openDatabase(line);
    const ImportReport report = importDraws(*connection, input);
    // Each refusal is printed before the summary, and refusals still end with exit 0.
    for (const auto& refusal : report.refusals) {
        std::cout << "refused " << refusal << '\n';
    }
    std::cout << "imported " << report.imported << " draws, " << report.alreadyPresent
              << " already present, " << report.refusals.size() << " refused\n";
    return 0;
}
} // namespace

int runCommand(const CommandLine& line) {
    // Checked before the command is even recognised, so a PostgreSQL --db that cannot be used is
    // refused for every command.
    if (!checkDatabaseTarget(line)) {
        return exitUsage;
    }
    // Any std::exception thrown while a command runs is reported under the command's name and ends
    // with exit 1.
    try {
        if (line.command == "serve") {
            return serve(line);
        }
        if (line.command == "import-draws") {
            return importDrawsCommand(line);
        }
        if (line.command == "add-member") {
            return addMemberCommand(line);
        }
        if (line.command == "add-rebate") {
            return addRebateCommand(line);
        }
        if (line.command == "withdrawals") {
            return withdrawalsCommand(line);
        }
        if (line.command == "backtest") {
            return backtestCommand(line);
        }
    } catch (const std::exception& error) {
        std::cerr << "velmora-service " << line.command << ": " << error.what() << '\n';
        return exitRefused;
    }
    // An empty or unknown command falls through to the usage text with exit 2.
    std::cerr << usageText();
    return exitUsage;
}

} // namespace velmora::service
