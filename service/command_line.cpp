/*
 * Splits the program's words into a subcommand, options and arguments, and supplies the usage text
 * and the default database path. Two fixed sets decide each "--" word: a flag is recorded by name,
 * a value option takes the next word, and anything else fails. The first bare word becomes the
 * command and later bare words become arguments, so options may come before or after it.
 */
#include "service/command_line.h"

#include <cstdlib>

namespace velmora::service {

namespace {
// Options that consume the following word; any other "--" word not among the flags is refused as
// unknown.
const std::set<std::string> valueOptions = {"--listen",          "--db",
                                            "--public-host",     "--latest-version",
                                            "--download-url",    "--threads",
                                            "--approve",         "--reject",
                                            "--admin-listen",    "--max-connections",
                                            "--max-per-address", "--header-timeout",
                                            "--keep-alive",      "--max-header-bytes",
                                            "--listen-backlog",  "--login-lock-seconds",
                                            "--library",         "--trusted-proxy",
                                            "--ipv6-prefix",     "--game"};
const std::set<std::string> flagOptions = {"--demo", "--help", "--version"};
} // namespace

std::optional<std::string> CommandLine::option(const std::string& name) const {
    const auto found = options.find(name);
    // Returns a copy of the value, or nothing when the option was not given.
    return found == options.end() ? std::nullopt : std::optional(found->second);
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& words,
                                            std::string& error) {
    CommandLine line;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Only a word starting with "--" is an option, so a standalone "-5" or "-" becomes the
        // command or an argument.
        if (word.rfind("--", 0) == 0) {
            if (flagOptions.count(word)) {
                line.flags.insert(word);
            } else if (valueOptions.count(word)) {
                // An option as the last word has no value to take.
                if (i + 1 >= words.size()) {
                    error = word + " needs a value";
                    return std::nullopt;
                }
                // Consumes the next word whatever it is, even one starting with "--"; a repeated
                // option keeps its last value.
                line.options[word] = words[++i];
            } else {
                error = "unknown option " + word;
                return std::nullopt;
            }
        } else if (line.command.empty()) {
            // With the words serve --db x.db extra, "serve" is the command, x.db the --db value
            // and "extra" an argument.
            line.command = word;
        } else {
            line.arguments.push_back(word);
        }
    }
    return line;
}

// The default database path is computed each time the text is built, so it follows the current
// environment.
std::string usageText() {
    return "usage:\n"
           "  velmora-service serve [--listen HOST:PORT] [--db FILE|URI]\n"
           "                        [--public-host HOST[:PORT]] [--demo] [--latest-version X.Y]\n"
           "                        [--download-url URL] [--admin-listen HOST:PORT] [--threads N]\n"
           "                        [--max-connections N] [--max-per-address N]\n"
           "                        [--ipv6-prefix BITS]\n"
           "                        [--header-timeout SECONDS] [--keep-alive SECONDS]\n"
           "                        [--max-header-bytes N] [--listen-backlog N]\n"
           "                        [--login-lock-seconds SECONDS]\n"
           "                        [--trusted-proxy ADDRESS[,ADDRESS...]]\n"
           "  velmora-service import-draws [--db FILE|URI] FILE.csv\n"
           "  velmora-service add-member [--db FILE|URI] ACCOUNT [PASSWORD]\n"
           "  velmora-service add-rebate [--db FILE|URI] MEMBER FROM_ACCOUNT AMOUNT\n"
           "  velmora-service withdrawals [--db FILE|URI] [--approve ID | --reject ID]\n"
           "  velmora-service backtest [--db FILE|URI] [--library N] [--game original|current]\n"
           "  velmora-service --version\n"
           "PORT 0 picks a free port. The default database is " +
           defaultDatabasePath() +
           ".\n"
           "--db URI is a PostgreSQL database, postgresql://USER@HOST:PORT/DB, shared by any\n"
           "number of instances; its password comes from PGPASSFILE or PGPASSWORD, never the URI.\n"
           "add-member reads the password from standard input when it is not given.\n"
           "Defaults: --listen 127.0.0.1:18080, --admin-listen 127.0.0.1:(listen port + 1),\n"
           "--threads 16, --max-connections 10000, --max-per-address 64, --ipv6-prefix 64,\n"
           "--header-timeout 10,\n"
           "--keep-alive 5, --max-header-bytes 32768, --listen-backlog 1024,\n"
           "--login-lock-seconds 900.\n";
}

std::string defaultDatabasePath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string folder;
    // Only an absolute XDG_DATA_HOME is used; a relative or empty one falls back to HOME.
    if (dataHome && *dataHome == '/') {
        folder = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        // Without HOME the path is relative to the working directory:
        // ./.local/share/velmora/velmora-service.db.
        folder = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return folder + "/velmora/velmora-service.db";
}

} // namespace velmora::service
