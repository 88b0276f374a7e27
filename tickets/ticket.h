#pragma once
// A lottery ticket as the member bought it: the period, one or more digits for each of the seven
// positions (one digit everywhere is a single bet, more is a 复式 bet standing for every
// combination), and the multiple (倍数) it was bought at.
#include "protocol/game.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::tickets {

inline constexpr int positionCount = 7;
inline constexpr int yuanPerBet = 2;
inline constexpr int minMultiple = 1;
inline constexpr int maxMultiple = 99;

// Each position's digits as ASCII, ascending and distinct ("0", "357", ...); the current game's
// last numbers 10-14 as the characters after '9' (game_numbers.h).
using TicketNumbers = std::array<std::string, positionCount>;

struct Ticket {
    std::string period; // YYNNN
    TicketNumbers numbers;
    int multiple = 1;
    protocol::Game game = protocol::Game::original;

    friend bool operator==(const Ticket&, const Ticket&) = default;
};

// The number of single bets the ticket stands for: the product of the digit counts.
std::int64_t betCount(const TicketNumbers& numbers);
// What the ticket cost: bets × 2 yuan × multiple.
std::int64_t ticketCostYuan(const Ticket& ticket);

// The numbers as one text, positions separated by single spaces: "1 23 456 7 8 9 0".
std::string numbersText(const TicketNumbers& numbers);
// The digits of a group with a space between them ("3 5 7"), the way a spreadsheet keeps
// a group with a leading zero as text.
std::string spacedDigits(std::string_view digits);

} // namespace velmora::tickets
