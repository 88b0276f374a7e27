#pragma once
// Attaching a skin of the carried set to the process's windows.
#include "app/app_environment.h"

namespace velmora {

// Writes the skin engine beside the program when needed and attaches skin n (1 to 33; any
// other number attaches none).
void applySkin(int n, const AppEnvironment& environment);

} // namespace velmora
