/*
 * Turns loaded library records into the two download formats. valuesOf renders one entry as
 * thirteen optional texts in the fixed column order. recordCsv and recordJson both walk every
 * record's entries through it, so the two files carry the same rows in the same order. CSV writes
 * an absent value as an empty field and JSON writes it as null; JSON also turns the count and flag
 * columns back into numbers and booleans.
 */
#include "service/record_exports.h"

#include "protocol/encoding.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

namespace velmora::service {

namespace {
// The columns, in order; docs/protocol.md describes each. Never renamed or reordered.
constexpr std::array<const char*, 13> columns = {
    "game",      "library",       "period",        "digest", "first_served_utc",
    "drawn",     "draw_date",     "drawn_numbers", "demo",   "text",
    "nonce_hex", "hashed_base64", "selected_hits"};

// One entry's values by column; nothing where the value is not known or not revealed yet.
std::array<std::optional<std::string>, columns.size()> valuesOf(const LibraryRecord& record,
                                                                const RecordEntry& entry) {
    // Text, nonce, bytes and scores are revealed only once the period is drawn. Before that,
    // revealed() returns nothing whatever it is given, so the last seven columns stay absent while
    // the first six are always present.
    const bool drawn = entry.draw.has_value();
    const auto revealed = [&](std::string value) {
        return drawn ? std::optional<std::string>(std::move(value)) : std::nullopt;
    };
    // The braces fill the array by position, so this list must change together with `columns`.
    return {std::string(record.game->id),
            std::to_string(entry.library),
            entry.period,
            entry.digest,
            entry.firstServedUtc,
            std::string(drawn ? "1" : "0"),
            revealed(drawn ? entry.draw->date : ""),
            revealed(drawn ? entry.draw->shown : ""),
            revealed(drawn && entry.draw->simulated ? "1" : "0"),
            revealed(entry.text),
            revealed(entry.nonceHex),
            revealed(base64Encode(entry.hashedBytes())),
            revealed(std::to_string(entry.selectedHits))};
}

// Quotes a field only when it holds a comma, quote, CR or LF, and doubles each quote inside: a"b,c
// becomes "a""b,c".
std::string csvField(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) {
        return value;
    }
    std::string quoted = "\"";
    for (const char c : value) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// Which columns are numbers or yes/no in JSON; the rest are strings.
bool isCount(std::string_view column) {
    return column == "library" || column == "selected_hits";
}
bool isFlag(std::string_view column) {
    return column == "drawn" || column == "demo";
}
} // namespace

std::string recordCsv(const std::vector<LibraryRecord>& records) {
    std::string csv;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        csv.append(c ? "," : "").append(columns[c]);
    }
    csv += "\r\n";
    for (const LibraryRecord& record : records) {
        for (const RecordEntry& entry : record.entries) {
            const auto values = valuesOf(record, entry);
            for (std::size_t c = 0; c < values.size(); ++c) {
                csv.append(c ? "," : "").append(csvField(values[c].value_or("")));
            }
            csv += "\r\n";
        }
    }
    return csv;
}

std::string recordJson(const std::vector<LibraryRecord>& records) {
    // ordered_json keeps insertion order, so each row's keys follow the columns array.
    nlohmann::ordered_json document;
    document["columns"] = columns;
    document["entries"] = nlohmann::ordered_json::array();
    for (const LibraryRecord& record : records) {
        for (const RecordEntry& entry : record.entries) {
            const auto values = valuesOf(record, entry);
            nlohmann::ordered_json row;
            for (std::size_t c = 0; c < values.size(); ++c) {
                const std::string_view column = columns[c];
                if (!values[c]) {
                    row[columns[c]] = nullptr;
                } else if (isCount(column)) {
                    // selected_hits reaches here only for drawn entries, since it is absent
                    // otherwise; library is always present and numeric.
                    row[columns[c]] = std::stoll(*values[c]);
                } else if (isFlag(column)) {
                    row[columns[c]] = *values[c] == "1";
                } else {
                    row[columns[c]] = *values[c];
                }
            }
            document["entries"].push_back(std::move(row));
        }
    }
    // Indents one tab per level and keeps non-ASCII as UTF-8. Invalid UTF-8 is replaced with
    // U+FFFD instead of throwing.
    return document.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace velmora::service
