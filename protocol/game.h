#pragma once
// The two games of 七星彩 the protocol knows. Until period 20100 ("original") a draw was seven
// positions of 0-9; from period 20101 (2020-10-16, "current") it is six front positions of 0-9
// and a last position of 0-14. Both have seven positions; only the last one's range differs.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::protocol {

enum class Game { original, current };

inline constexpr std::array<Game, 2> allGames = {Game::original, Game::current};
inline constexpr int gamePositions = 7;
inline constexpr int levelCount = 4;
inline constexpr int minLibrary = 1;
inline constexpr int maxLibrary = 36;
// The first period of the current game; every earlier official period is the original game's.
inline constexpr std::string_view firstCurrentPeriod = "20101";

// The seven numbers of one draw or one line, position 1 first.
using Numbers = std::array<int, gamePositions>;

std::string_view gameName(Game game);
std::optional<Game> gameFromName(std::string_view name);

// How many numbers a position runs over: 10 (0-9), or 15 (0-14) for the current game's last.
int numberCount(Game game, int position);
bool inRange(Game game, int position, int number);
// How many ranked numbers each level holds after the selected one; together with the selected
// number they cover the position's whole range: 2, 2, 2, 3 of ten numbers and, for the current
// game's last position, 3, 3, 4, 4 of fifteen.
std::array<int, levelCount> levelSizes(Game game, int position);

// Five ASCII digits, YYNNN.
bool isPeriod(std::string_view text);
// A period the game can have: any period for the original game (simulated histories run past
// 20100), from 20101 on for the current one.
bool periodFitsGame(Game game, std::string_view period);

} // namespace velmora::protocol
