#pragma once
// Tickets as CSV for spreadsheet programs: UTF-8 with a byte-order mark, CRLF line ends,
// quoted fields. An export lists each ticket with its draw, its prizes and its stable id (票号);
// an import reads the period, the seven positions and the multiple of each row (and the id,
// where the header names a 票号 column) and keeps every good row, refusing each bad one by its
// line number.
//
// A file holding tickets of the current game has one more column, 玩法 (the game's name as the
// main window shows it); a file of original tickets alone is written as it always was. A file
// without a 玩法 column whose header names 票号 is this program's export of original tickets;
// the rows of any other file without it are tickets of the game the reader is given (the
// window's).
//
// A row is one line. A quote opens quoting only at the start of a field, as spreadsheet
// programs read it; inside an unquoted field it is a character like any other. No field of a
// ticket holds a line end, so a quote still open at the end of its line makes the row
// unreadable: it is refused with its line and the next line is read as the next row.
#include "tickets/ticket_check.h"
#include "tickets/ticket_entry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::tickets {

// Rows read from one file at most; the rest of the file is not read.
inline constexpr std::size_t importRowLimit = 100'000;
// Refusals kept by line; the others are only counted.
inline constexpr std::size_t refusalsKept = 100;

// The whole file: header and one row per ticket.
std::string ticketsCsv(const std::vector<StoredTicket>& tickets);

struct ImportRefusal {
    enum class Reason { problem, tooFewColumns, unreadable };
    int line = 0;                         // where the row starts, from 1
    std::optional<TicketProblem> problem; // set for Reason::problem
    Reason reason = Reason::problem;
};

struct ImportResult {
    std::vector<Ticket> tickets;
    std::vector<std::string> uids;      // beside tickets: the row's 票号, empty when it had none
    std::vector<ImportRefusal> refused; // the first refusalsKept
    std::size_t refusedCount = 0;
    bool rowLimitReached = false; // rows after importRowLimit were not read
};

// Reads a file piece by piece: memory holds the rows kept and one line, whatever the file's
// size or number of lines.
class TicketCsvReader {
public:
    explicit TicketCsvReader(std::size_t rowLimit = importRowLimit,
                             protocol::Game game = protocol::Game::original)
        : m_rowLimit(rowLimit), m_game(game) {}
    // The next bytes of the file; false once the row limit is reached (read no further).
    bool add(std::string_view bytes);
    // The file's end: its last line, when no line end follows it.
    ImportResult finish();

private:
    void readLine(std::string_view line);
    void refuse(ImportRefusal refusal);

    std::size_t m_rowLimit;
    protocol::Game m_game;
    std::optional<std::size_t> m_gameColumn;
    std::string m_partial; // the line read so far
    int m_line = 0;
    bool m_beforeFirstRow = true;
    std::optional<std::size_t> m_uidColumn;
    std::size_t m_rows = 0;
    ImportResult m_result;
};

// The whole file at once (UTF-8 with or without its mark). A first row whose first field is
// "期号" (in UTF-8 or GBK) is the header; blank lines are passed over. Tickets for drawn periods
// are kept: they are records of what was bought.
ImportResult readTicketsCsv(std::string_view bytes,
                            protocol::Game game = protocol::Game::original);

// The game's name in the 玩法 column: "七星彩（现行）", "七星彩（2020年10月前）".
std::string_view gameColumnText(protocol::Game game);

} // namespace velmora::tickets
