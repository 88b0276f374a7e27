#pragma once
// Attaching a skin of the carried set to the process's windows.
#include "app/app_environment.h"

#include <QByteArray>
#include <QString>

namespace velmora {

// Writes the skin engine beside the program when needed (an installed program only checks the
// engine its package put in place) and attaches skin n (1 to 33; any other number attaches none).
void applySkin(int n, const AppEnvironment& environment);

// Where the engine lives: the engine folder (by default the program folder) and "velmora-skin"
// with the library suffix.
QString skinEnginePath(const AppEnvironment& environment);

// Makes the file at skinEnginePath hold exactly the carried engine: an existing file with
// other bytes is replaced, a missing one written. False when that cannot be done.
bool ensureSkinEngine(const AppEnvironment& environment);

// The bytes carried in the program: the engine file, and skin n (empty unless 1 to 33).
QByteArray carriedSkinEngine();
QByteArray carriedSkin(int n);

} // namespace velmora
