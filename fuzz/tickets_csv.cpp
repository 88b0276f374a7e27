// The tickets CSV reader, given either game for rows without a 玩法 column (the first byte picks
// it): whatever file it reads, the tickets it keeps export to a file that reads back as the same
// tickets, each with its game.
#include "fuzz/fuzz_support.h"
#include "tickets/ticket_csv.h"

using namespace velmora;
using protocol::Game;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const Game game = (data[0] & 1) != 0 ? Game::current : Game::original;
    const tickets::ImportResult read = tickets::readTicketsCsv(fuzz::bytesOf(data + 1, size - 1), game);
    FUZZ_CHECK(read.uids.size() == read.tickets.size());
    FUZZ_CHECK(read.refused.size() <= read.refusedCount);

    std::vector<tickets::StoredTicket> stored;
    for (std::size_t i = 0; i < read.tickets.size(); ++i) {
        tickets::StoredTicket ticket;
        ticket.id = static_cast<std::int64_t>(i + 1);
        ticket.uid = read.uids[i];
        ticket.ticket = read.tickets[i];
        stored.push_back(std::move(ticket));
    }
    // Read back into the other game's window: every row names its game wherever a ticket of the
    // current game is among them; otherwise the header's 票号 marks a file of original tickets.
    const Game other = game == Game::current ? Game::original : Game::current;
    const tickets::ImportResult again = tickets::readTicketsCsv(tickets::ticketsCsv(stored), other);
    FUZZ_CHECK(again.refusedCount == 0);
    FUZZ_CHECK(again.tickets.size() == read.tickets.size());
    for (std::size_t i = 0; i < read.tickets.size(); ++i) {
        tickets::Ticket expected = read.tickets[i];
        FUZZ_CHECK(again.tickets[i] == expected);
        FUZZ_CHECK(again.uids[i] == read.uids[i]);
    }
    return 0;
}
