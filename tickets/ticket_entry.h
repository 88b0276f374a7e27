#pragma once
// The rules a ticket must meet before it is kept, shared by the entry form and the CSV import:
// a period of the form YYNNN, one or more distinct digits 0-9 in every position, a multiple from
// 1 to 99. A new ticket must be for a period not drawn yet.
#include "tickets/ticket.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora::tickets {

struct TicketProblem {
    enum class Kind {
        periodMalformed,   // not five digits YYNNN
        periodDrawn,       // a new ticket for a period already drawn
        positionEmpty,     // no digit at a position
        positionNotDigit,  // something other than digits 0-9
        positionRepeated,  // a digit twice at one position
        multipleOutOfRange, // not a whole number from 1 to 99
        positionOutOfRange  // the current game: a number past the position's largest
    };
    Kind kind;
    int position = 0; // 1-7 for the position problems
    char digit = 0;   // the repeated number, coded as in game_numbers.h
    int largest = 9;  // the position's largest number: 14 for the current game's last

    friend bool operator==(const TicketProblem&, const TicketProblem&) = default;
};

// What the member typed, as ASCII/GBK texts.
struct TicketEntry {
    std::string period;
    std::array<std::string, positionCount> positions;
    std::string multiple;
    protocol::Game game = protocol::Game::original;
};

// A position's digits: spaces and commas between them are allowed and dropped; the result is
// ascending. The problem names position `position`.
std::variant<std::string, TicketProblem> parseDigitGroup(std::string_view text, int position);
// A position's numbers in `game`, as codes (game_numbers.h). The original game reads as above.
// In the current game numbers run together are one digit each ("23" = 2 and 3); with a "," (or
// a space) anywhere, each separated piece is one number ("1,10,14", "10,"), up to the position's
// largest (9, or 14 for the last).
std::variant<std::string, TicketProblem> parseNumberGroup(std::string_view text, int position,
                                                          protocol::Game game);

// The whole numbers, or nothing while a position is empty or invalid (for the live bet count).
std::optional<TicketNumbers> parseNumbers(const std::array<std::string, positionCount>& positions,
                                          protocol::Game game = protocol::Game::original);

// Checks the entry in the order of the form (period, positions 1-7, multiple) and reports the
// first problem. With `newestDrawnPeriod`, a period up to it counts as drawn.
std::variant<Ticket, TicketProblem>
validateTicketEntry(const TicketEntry& entry, const std::optional<std::string>& newestDrawnPeriod);

// The newest period among the listed draws (periods YYNNN grow across years), if any is valid.
std::optional<std::string> newestPeriod(const std::vector<std::string>& periods);
// The period after `period`: the next number of the same year.
std::string periodAfter(std::string_view period);
// Five ASCII digits with a draw number from 001.
bool isPeriod(std::string_view text);

} // namespace velmora::tickets
