#include "service/command_line.h"
#include "service/commands.h"

#include <sys/stat.h>

#include <iostream>

int main(int argc, char** argv) {
    using namespace velmora::service;
    // The database holds password hashes and payout accounts: whatever the service creates
    // (database, its journal files, folders) is for its own user only.
    umask(077);
    std::string error;
    const auto line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!line) {
        std::cerr << "velmora-service: " << error << '\n' << usageText();
        return 2;
    }
    if (line->flag("--version")) {
        std::cout << "velmora-service " << VELMORA_SERVICE_VERSION << '\n';
        return 0;
    }
    if (line->flag("--help")) {
        std::cout << usageText();
        return 0;
    }
    return runCommand(*line);
}
