/*
 * Gives applySkin a body that takes no action with either argument.
 */
#include "ui/main/skin_loader.h"

namespace velmora {

void applySkin(int, const AppEnvironment&) {}

} // namespace velmora
