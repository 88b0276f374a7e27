#pragma once
// The command line: a subcommand, then options ("--name value" or flags) and arguments in any
// order.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmora::service {

struct CommandLine {
    std::string command;
    std::map<std::string, std::string> options;
    std::set<std::string> flags;
    std::vector<std::string> arguments;

    std::optional<std::string> option(const std::string& name) const;
    bool flag(const std::string& name) const { return flags.count(name) > 0; }
};

// Nothing, with `error` set, when the words do not form a command line.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& words,
                                            std::string& error);
std::string usageText();
// $XDG_DATA_HOME/velmora/velmora-service.db, or ~/.local/share/velmora/velmora-service.db.
std::string defaultDatabasePath();

} // namespace velmora::service
