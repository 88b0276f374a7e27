#pragma once
// The subcommands; each returns the process's exit status.
#include "service/command_line.h"

namespace velmora::service {

int runCommand(const CommandLine& line);

} // namespace velmora::service
