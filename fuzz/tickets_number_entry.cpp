// The current game's number entry: a position's text as the member types it, and a draw's text
// as the main window lists it. The first byte picks the game and the position. Whatever reads
// is in range, ascending and distinct, and its written forms read back the same.
#include "fuzz/fuzz_support.h"
#include "tickets/game_numbers.h"
#include "tickets/prize_table.h"
#include "tickets/ticket_entry.h"

#include <algorithm>
#include <variant>

using namespace velmora;
using protocol::Game;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const Game game = (data[0] & 1) != 0 ? Game::current : Game::original;
    const int position = (data[0] >> 1) % tickets::positionCount + 1;
    const std::string_view text = fuzz::bytesOf(data + 1, size - 1);

    const auto group = tickets::parseNumberGroup(text, position, game);
    if (const auto* codes = std::get_if<std::string>(&group)) {
        FUZZ_CHECK(!codes->empty());
        FUZZ_CHECK(std::adjacent_find(codes->begin(), codes->end(),
                                      [](char a, char b) { return a >= b; }) == codes->end());
        for (const char code : *codes) {
            FUZZ_CHECK(protocol::inRange(game, position - 1, tickets::numberOfCode(code)));
        }
        const auto again = tickets::parseNumberGroup(tickets::groupText(*codes), position, game);
        FUZZ_CHECK(again == group);
        const auto spaced =
            tickets::parseNumberGroup(tickets::spacedGroupText(*codes), position, game);
        FUZZ_CHECK(spaced == group);
    }

    if (const auto draw = tickets::drawCodes(game, text)) {
        FUZZ_CHECK(draw->size() == tickets::positionCount);
        FUZZ_CHECK(tickets::isCheckableDraw(game, *draw));
        FUZZ_CHECK(tickets::drawCodes(game, tickets::drawText(*draw)) == draw);
        FUZZ_CHECK(tickets::drawCodes(game, tickets::spacedDrawText(*draw)) == draw);
    }
    return 0;
}
