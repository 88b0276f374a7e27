/*
 * Writes tickets as a CSV export and reads them back line by line. ticketsCsv emits the mark, the
 * header and one row per ticket through appendRow. TicketCsvReader gathers bytes into m_partial up
 * to each '\n' and hands every line to readLine. readLine skips blanks, counts rows against the
 * limit, splits fields with parseLine, takes the first readable row as the header when it starts
 * with 期号, and validates every other row through validateTicketEntry. All bytes go through add
 * before finish, which reads an unterminated last line and moves the result out.
 */
#include "tickets/ticket_csv.h"

#include "protocol/encoding.h"
#include "tickets/game_numbers.h"
#include <algorithm>

#include <utility>

namespace velmora::tickets {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view periodHeading = "期号";
// The period, the seven positions and the multiple are the first nine fields of a row, which is
// all an import reads.
constexpr std::size_t ticketColumns = 1 + positionCount + 1;

constexpr std::string_view header =
    "期号,第1位,第2位,第3位,第4位,第5位,第6位,第7位,倍数,注数,金额(元),开奖号码,"
    "一等奖(注),二等奖(注),三等奖(注),四等奖(注),五等奖(注),六等奖(注),固定奖金(元),票号";

constexpr std::string_view uidHeading = "票号";
constexpr std::string_view gameHeading = "玩法";
// No row of tickets comes near this; a longer line is not kept whole.
constexpr std::size_t maxLineBytes = 4096;

// One line's fields; nothing when a quote is still open at its end.
std::optional<std::vector<std::string>> parseLine(std::string_view line) {
    // A CRLF line still ends in '\r' here, because add splits only at '\n'.
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    // Starting with one empty field means an empty line gives one field and "a," gives two.
    std::vector<std::string> fields{std::string()};
    bool quoted = false;
    bool fieldStart = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        std::string& field = fields.back();
        if (quoted) {
            // Inside quotes, a doubled quote is one literal quote. A single quote ends quoting,
            // but any characters after it still join the same field.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == ',') {
            fields.emplace_back();
            fieldStart = true;
            continue;
        } else if (c == '"' && fieldStart) {
            quoted = true;
        } else {
            field += c;
        }
        fieldStart = false;
    }
    if (quoted) {
        return std::nullopt;
    }
    return fields;
}

struct Record {
    int line = 0;
    std::vector<std::string> fields;
};

// The ids this program gives: 32 lowercase hex digits. Anything else in the column is no id.
bool isUid(std::string_view text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool isHeader(const Record& record) {
    const std::string& first = record.fields.front();
    // The first field is compared in UTF-8 and in its GBK form, so a header in either encoding is
    // recognised.
    return first == periodHeading || first == utf8ToGbk(periodHeading);
}

// A field holding a comma ("1,10,14") is quoted, as the reader takes it back.
std::string quotedField(const std::string& text) {
    return text.find(',') == std::string::npos ? text : '"' + text + '"';
}

bool isHeading(const std::string& field, std::string_view heading) {
    return field == heading || field == utf8ToGbk(heading);
}

std::optional<protocol::Game> gameOfText(const std::string& text) {
    for (const protocol::Game game : protocol::allGames) {
        // A field names a game either by its 玩法 text (UTF-8 or GBK) or by protocol::gameName. The
        // first game in allGames that matches is taken.
        if (isHeading(text, gameColumnText(game)) || text == protocol::gameName(game)) {
            return game;
        }
    }
    return std::nullopt;
}

void appendRow(std::string& csv, const StoredTicket& stored, bool withGame) {
    const Ticket& ticket = stored.ticket;
    csv += ticket.period;
    for (const std::string& digits : ticket.numbers) {
        // Each position is written as spaced digits such as "3 5 7" and is quoted when that text
        // holds a comma.
        csv += ',' + quotedField(spacedGroupText(digits));
    }
    csv += ',' + std::to_string(ticket.multiple) + ',' + std::to_string(betCount(ticket.numbers)) +
           ',' + std::to_string(ticketCostYuan(ticket)) + ',';
    if (stored.checked()) {
        csv += spacedDrawText(*stored.drawnDigits);
        for (int level = 1; level <= prizeLevelCount; ++level) {
            // Level counts and the fixed prize are kept for a multiple of one, so each is
            // multiplied by the ticket's multiple.
            csv += ',' + std::to_string(stored.prizes.at(level) * ticket.multiple);
        }
        csv += ',' + std::to_string(stored.prizes.fixedYuan() * ticket.multiple);
    } else {
        // The leading comma is already written, so these commas give prizeLevelCount + 2 empty
        // fields. That matches the draw, the levels and the fixed prize of a checked row, which
        // keeps 票号 in the same column.
        csv += std::string(prizeLevelCount + 1, ',');
    }
    csv += ',' + stored.uid;
    // withGame is decided once for the whole file, so either every row has the 玩法 field or none
    // does.
    if (withGame) {
        csv += ',';
        csv += gameColumnText(ticket.game);
    }
    csv += lineEnd;
}

} // namespace

std::string_view gameColumnText(protocol::Game game) {
    return game == protocol::Game::current ? "七星彩（现行）" : "七星彩（2020年10月前）";
}

std::string ticketsCsv(const std::vector<StoredTicket>& tickets) {
    // The 玩法 column appears only when some ticket is not of the original game, so an all-original
    // export keeps the older layout.
    const bool withGame = std::any_of(tickets.begin(), tickets.end(), [](const StoredTicket& s) {
        return s.ticket.game != protocol::Game::original;
    });
    std::string csv(byteOrderMark);
    csv += header;
    if (withGame) {
        csv += ',';
        csv += gameHeading;
    }
    csv += lineEnd;
    for (const StoredTicket& stored : tickets) {
        appendRow(csv, stored, withGame);
    }
    return csv;
}

bool TicketCsvReader::add(std::string_view bytes) {
    while (!bytes.empty() && !m_result.rowLimitReached) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        // Each piece is appended only while the line stays within maxLineBytes + 1 bytes. A
        // 5000-byte line is held as 4097 bytes and is then refused as unreadable, while the rest
        // of it is still skipped up to its '\n'.
        if (m_partial.size() <= maxLineBytes) {
            m_partial.append(piece.substr(0, maxLineBytes + 1 - m_partial.size()));
        }
        if (end == std::string_view::npos) {
            // These bytes hold no line end, so the line so far waits in m_partial for the next add
            // or for finish.
            break;
        }
        readLine(m_partial);
        m_partial.clear();
        bytes.remove_prefix(end + 1);
    }
    return !m_result.rowLimitReached;
}

ImportResult TicketCsvReader::finish() {
    // A file ending without a line end leaves its last line in m_partial. That line is read unless
    // the row limit already stopped reading.
    if (!m_partial.empty() && !m_result.rowLimitReached) {
        readLine(m_partial);
        m_partial.clear();
    }
    // The result is moved out, which leaves the reader's own result moved-from.
    return std::move(m_result);
}

void TicketCsvReader::refuse(ImportRefusal refusal) {
    ++m_result.refusedCount;
    // refusedCount counts every refusal; only the first refusalsKept of them keep their details.
    if (m_result.refused.size() < refusalsKept) {
        m_result.refused.push_back(std::move(refusal));
    }
}

void TicketCsvReader::readLine(std::string_view line) {
    ++m_line;
    // The mark is stripped only from the first line. m_line counts blank lines too, so refusals
    // carry the file's own line numbers.
    if (m_line == 1 && line.starts_with(byteOrderMark)) {
        line.remove_prefix(byteOrderMark.size());
    }
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
        return; // blank lines are passed over
    }
    // The limit is checked before the row is counted. With a limit of 2, the third non-blank line
    // sets rowLimitReached and is not read, and add then stops.
    if (m_rows == m_rowLimit) {
        m_result.rowLimitReached = true;
        return;
    }
    ++m_rows;
    // An over-long line is refused without parsing, but it still counts as a row.
    const auto fields = line.size() > maxLineBytes ? std::nullopt : parseLine(line);
    if (!fields) {
        refuse({m_line, std::nullopt, ImportRefusal::Reason::unreadable});
        return;
    }
    const Record record{m_line, *fields};
    // Only the first readable non-blank line can be the header. std::exchange clears the flag
    // either way, so a later 期号 row is read as a ticket and fails isPeriod as periodMalformed.
    if (std::exchange(m_beforeFirstRow, false) && isHeader(record)) {
        // The header does not count toward the row limit.
        --m_rows;
        for (std::size_t i = 0; i < record.fields.size(); ++i) {
            if (isHeading(record.fields[i], uidHeading)) {
                m_uidColumn = i;
            } else if (isHeading(record.fields[i], gameHeading)) {
                m_gameColumn = i;
            }
        }
        // A 票号 column without 玩法 sets the game to original, overriding the game the reader was
        // given.
        if (m_uidColumn && !m_gameColumn) {
            m_game = protocol::Game::original; // an export of original tickets alone
        }
        return;
    }
    if (record.fields.size() < ticketColumns) {
        refuse({record.line, std::nullopt, ImportRefusal::Reason::tooFewColumns});
        return;
    }
    TicketEntry entry;
    entry.period = record.fields[0];
    for (int i = 0; i < positionCount; ++i) {
        entry.positions[static_cast<std::size_t>(i)] =
            record.fields[static_cast<std::size_t>(i + 1)];
    }
    // The multiple is the ninth field, right after the positions. Later columns such as bet count,
    // cost, draw and prizes are ignored on import.
    entry.multiple = record.fields[ticketColumns - 1];
    entry.game = m_game;
    if (m_gameColumn && *m_gameColumn < record.fields.size()) {
        // A row whose game is not named is the reader's game's.
        entry.game = gameOfText(record.fields[*m_gameColumn]).value_or(m_game);
    }
    // No newest drawn period is passed, so validation never returns periodDrawn here.
    auto checked = validateTicketEntry(entry, std::nullopt);
    if (auto* problem = std::get_if<TicketProblem>(&checked)) {
        refuse({record.line, *problem, ImportRefusal::Reason::problem});
        return;
    }
    m_result.tickets.push_back(std::get<Ticket>(std::move(checked)));
    const bool hasUid = m_uidColumn && *m_uidColumn < record.fields.size() &&
                        isUid(record.fields[*m_uidColumn]);
    // A uid is pushed beside every kept ticket, so both vectors stay the same length. A 票号 that is
    // not 32 lowercase hex digits becomes empty.
    m_result.uids.push_back(hasUid ? record.fields[*m_uidColumn] : std::string());
}

ImportResult readTicketsCsv(std::string_view bytes, protocol::Game game) {
    // The whole input goes through one add call, and finish then reads a last line that has no
    // line end.
    TicketCsvReader reader(importRowLimit, game);
    reader.add(bytes);
    return reader.finish();
}

} // namespace velmora::tickets
