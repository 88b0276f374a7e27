#pragma once
// Tickets as CSV for spreadsheet programs: UTF-8 with a byte-order mark, CRLF line ends,
// quoted fields as RFC 4180 has them. An export lists each ticket with its draw and prizes; an
// import reads the period, the seven positions and the multiple of each row and keeps every
// good row, refusing each bad one by its line number.
#include "tickets/ticket_check.h"
#include "tickets/ticket_entry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::tickets {

// The whole file: header and one row per ticket.
std::string ticketsCsv(const std::vector<StoredTicket>& tickets);

struct ImportRefusal {
    int line = 0;                         // where the row starts, from 1
    std::optional<TicketProblem> problem; // nothing: the row has too few columns
};

struct ImportResult {
    std::vector<Ticket> tickets;
    std::vector<ImportRefusal> refused;
};

// Reads a file as bytes (UTF-8 with or without its mark). A first row whose first field is
// "期号" (in UTF-8 or GBK) is the header; blank lines are passed over. Tickets for drawn periods
// are kept: they are records of what was bought.
ImportResult readTicketsCsv(std::string_view bytes);

} // namespace velmora::tickets
