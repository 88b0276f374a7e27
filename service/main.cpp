#include "service/command_line.h"
#include "service/commands.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace velmora::service;
    std::string error;
    const auto line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!line) {
        std::cerr << "velmora-service: " << error << '\n' << usageText();
        return 2;
    }
    if (line->flag("--help")) {
        std::cout << usageText();
        return 0;
    }
    return runCommand(*line);
}
