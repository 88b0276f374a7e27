#pragma once
// Which game the windows show: the member's choice, kept in the settings file, and the texts of
// the choice. Nothing remembered (no settings file, or none named) is the original game, so a
// first start is the original program's.
#include "protocol/game.h"

#include <QString>

namespace velmora {

// The items of 玩法选择, in this order.
inline constexpr protocol::Game gameChoiceOrder[] = {protocol::Game::current,
                                                     protocol::Game::original};
QString gameChoiceText(protocol::Game game);
int gameChoiceIndex(protocol::Game game);

// Shown in the window when the service cannot serve the current game.
QString noCurrentGameNotice();

// The remembered game of `settingsFile` (INI); the original game when none is remembered or the
// file names none.
protocol::Game rememberedGame(const QString& settingsFile);
// Keeps the choice for the next start; nothing when no settings file is named.
void rememberGame(const QString& settingsFile, protocol::Game game);

} // namespace velmora
