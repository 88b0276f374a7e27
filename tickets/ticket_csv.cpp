#include "tickets/ticket_csv.h"

#include "net/encoding.h"

#include <utility>

namespace velmora::tickets {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view periodHeading = "期号";
constexpr std::size_t ticketColumns = 1 + positionCount + 1;

constexpr std::string_view header =
    "期号,第1位,第2位,第3位,第4位,第5位,第6位,第7位,倍数,注数,金额(元),开奖号码,"
    "一等奖(注),二等奖(注),三等奖(注),四等奖(注),五等奖(注),六等奖(注),固定奖金(元)";

struct Record {
    int line = 0;
    std::vector<std::string> fields;
};

// Splits the text into records and fields; a quoted field may hold commas, doubled quotes and
// line ends. Each record knows the line it starts on.
std::vector<Record> parseRecords(std::string_view text) {
    std::vector<Record> records;
    Record record{1, {std::string()}};
    int line = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string& field = record.fields.back();
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                line += c == '\n' ? 1 : 0;
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.fields.emplace_back();
        } else if (c == '\n') {
            records.push_back(std::move(record));
            record = Record{++line, {std::string()}};
        } else if (c != '\r') {
            field += c;
        }
    }
    records.push_back(std::move(record));
    return records;
}

bool isBlank(const Record& record) {
    return record.fields.size() == 1 &&
           record.fields.front().find_first_not_of(" \t") == std::string::npos;
}

bool isHeader(const Record& record) {
    const std::string& first = record.fields.front();
    return first == periodHeading || first == utf8ToGbk(periodHeading);
}

void appendRow(std::string& csv, const StoredTicket& stored) {
    const Ticket& ticket = stored.ticket;
    csv += ticket.period;
    for (const std::string& digits : ticket.numbers) {
        csv += ',' + spacedDigits(digits);
    }
    csv += ',' + std::to_string(ticket.multiple) + ',' + std::to_string(betCount(ticket.numbers)) +
           ',' + std::to_string(ticketCostYuan(ticket)) + ',';
    if (stored.checked()) {
        csv += spacedDigits(*stored.drawnDigits);
        for (int level = 1; level <= prizeLevelCount; ++level) {
            csv += ',' + std::to_string(stored.prizes.at(level) * ticket.multiple);
        }
        csv += ',' + std::to_string(stored.prizes.fixedYuan() * ticket.multiple);
    } else {
        csv += std::string(prizeLevelCount + 1, ',');
    }
    csv += lineEnd;
}

} // namespace

std::string ticketsCsv(const std::vector<StoredTicket>& tickets) {
    std::string csv(byteOrderMark);
    csv += header;
    csv += lineEnd;
    for (const StoredTicket& stored : tickets) {
        appendRow(csv, stored);
    }
    return csv;
}

ImportResult readTicketsCsv(std::string_view bytes) {
    if (bytes.starts_with(byteOrderMark)) {
        bytes.remove_prefix(byteOrderMark.size());
    }
    ImportResult result;
    bool first = true;
    for (const Record& record : parseRecords(bytes)) {
        if (isBlank(record)) {
            continue;
        }
        if (std::exchange(first, false) && isHeader(record)) {
            continue;
        }
        if (record.fields.size() < ticketColumns) {
            result.refused.push_back({record.line, std::nullopt});
            continue;
        }
        TicketEntry entry;
        entry.period = record.fields[0];
        for (int i = 0; i < positionCount; ++i) {
            entry.positions[static_cast<std::size_t>(i)] =
                record.fields[static_cast<std::size_t>(i + 1)];
        }
        entry.multiple = record.fields[ticketColumns - 1];
        auto checked = validateTicketEntry(entry, std::nullopt);
        if (auto* problem = std::get_if<TicketProblem>(&checked)) {
            result.refused.push_back({record.line, *problem});
        } else {
            result.tickets.push_back(std::get<Ticket>(std::move(checked)));
        }
    }
    return result;
}

} // namespace velmora::tickets
