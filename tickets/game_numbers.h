#pragma once
// How a ticket keeps the numbers of either game. A position's numbers are one character each,
// '0' + number, ascending: the digits themselves for 0-9 and ':' to '>' for the current game's
// last numbers 10-14. An original ticket's text is thus exactly the digits it always was, and a
// group stays a short sorted string that a drawn number is found in by one search.
//
// As text a group reads back the same in both games: run together while every number is one
// digit ("357"), otherwise separated by "," ("1,10,14"; a lone "10," keeps its comma, since "10"
// run together is 1 and 0).
#include "protocol/game.h"
#include "tickets/ticket.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora::tickets {

char numberCode(int number);
int numberOfCode(char code);

// One group as text that reads back the same: "357", "1,10,14", "10,".
std::string groupText(std::string_view codes);
// The same with a space between single digits ("3 5 7", the form a spreadsheet keeps as text).
std::string spacedGroupText(std::string_view codes);
// The seven groups separated by single spaces: "1 23 456 7 8 9 0", "1 2 3 4 5 6 3,12".
std::string ticketNumbersText(const TicketNumbers& numbers);

// A draw of `game` as seven codes. The text is the seven numbers in order, run together
// ("1234567"; the current game's last may take two digits: "12345612") or separated by spaces
// ("1 2 3 4 5 6 12"). Nothing when it is not a draw of the game.
std::optional<std::string> drawCodes(protocol::Game game, std::string_view text);
// The draw as its run-together text: "1234567", "12345612".
std::string drawText(std::string_view codes);
// The draw with its numbers separated by spaces: "1 2 3 4 5 6 12".
std::string spacedDrawText(std::string_view codes);

} // namespace velmora::tickets
