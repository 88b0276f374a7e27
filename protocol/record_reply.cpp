/*
 * Reads and writes the record reply. parseRecordReply splits the reply at "|", requires the head
 * marker, and reads only the library number from the head. Each later record goes through
 * parseEntry, which checks the five "*" fields and fills a RecordEntry; a malformed record is
 * counted in `skipped` and does not fail the reply. parseIsoTime converts the draw time to UTC
 * seconds, using numberAt for the fixed-width fields and daysFromCivil for the date.
 * recordReplyText writes the same layout from stored rows.
 */
#include "protocol/record_reply.h"

#include "protocol/encoding.h"
#include "protocol/text_split.h"

#include <algorithm>
#include <charconv>

namespace velmora {

namespace {
// A fixed-width field of digits only: nothing if it runs past the end or holds any non-digit, so
// from_chars always reads the whole field, and four digits cannot overflow an int.
std::optional<int> numberAt(std::string_view text, std::size_t offset, std::size_t length) {
    if (offset + length > text.size()) {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(offset, length);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t daysFromCivil(int year, int month, int day) {
    // January and February count as months of the previous year, so the leap day falls at the end
    // of the counted year. Example 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfYear 306,
    // dayOfEra 135080; 4*146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    // Rounds the 400-year era down for negative years as well, where plain division would round
    // toward zero.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

bool isSevenDigits(std::string_view text) {
    return text.size() == 7 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Fields in order: period, draw time, Base64 text, hex nonce, seven digits. The draw time is kept
// both as sent and as parsed seconds.
std::optional<RecordEntry> parseEntry(std::string_view record) {
    const TextList fields = splitText(record, '*');
    if (fields.size() != 5 || !isPeriodText(fields[0]) || !isSevenDigits(fields[4])) {
        return std::nullopt;
    }
    const auto drawTime = parseIsoTime(fields[1]);
    const auto nonce = nonceFromHex(fields[3]);
    if (!drawTime || !nonce) {
        return std::nullopt;
    }
    return RecordEntry{fields[0], fields[1], *drawTime, base64Decode(fields[2]), *nonce, fields[4]};
}
} // namespace

// Only the punctuation positions and the numeric fields are checked. A second of 60 passes so that
// a leap second is accepted.
std::optional<std::int64_t> parseIsoTime(std::string_view text) {
    // 2026-12-11T20:30:00+08:00
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const auto year = numberAt(text, 0, 4);
    const auto month = numberAt(text, 5, 2);
    const auto day = numberAt(text, 8, 2);
    const auto hour = numberAt(text, 11, 2);
    const auto minute = numberAt(text, 14, 2);
    const auto second = numberAt(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 ||
        *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    // The size check above guarantees at least one byte here; anything other than "Z" must be
    // exactly "+HH:MM" or "-HH:MM".
    const std::string_view zone = text.substr(19);
    if (zone != "Z") {
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') {
            return std::nullopt;
        }
        const auto zoneHours = numberAt(zone, 1, 2);
        const auto zoneMinutes = numberAt(zone, 4, 2);
        if (!zoneHours || !zoneMinutes || *zoneHours > 14 || *zoneMinutes > 59) {
            return std::nullopt;
        }
        // "+08:00" gives 28800 and "-05:30" gives -19800; subtracting the offset below turns local
        // time into UTC.
        offsetSeconds = (*zoneHours * 60 + *zoneMinutes) * 60 * (zone[0] == '-' ? -1 : 1);
    }
    // Example "2026-12-11T20:30:00+08:00": the local time of day is 73800 seconds, minus 28800, so
    // 12:30:00 UTC on the same day.
    return daysFromCivil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second -
           offsetSeconds;
}

std::optional<PredictionRecord> parseRecordReply(std::string_view replyText) {
    const TextList records = splitText(replyText, '|');
    // splitText returns no pieces for an empty reply, which is the case a failed fetch gives.
    if (records.empty()) {
        return std::nullopt;
    }
    const TextList head = splitText(records.front(), '*');
    if (head.size() < 2 || head[0] != recordHeadMarker) {
        return std::nullopt;
    }
    PredictionRecord record;
    // The result is not checked: a head field that does not start with a number leaves the library
    // at 0, and "12x" reads as 12.
    std::from_chars(head[1].data(), head[1].data() + head[1].size(), record.library);
    // Entries keep the order sent (newest first); a bad record only raises `skipped`.
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (auto entry = parseEntry(records[i])) {
            record.entries.push_back(std::move(*entry));
        } else {
            ++record.skipped;
        }
    }
    return record;
}

// The count written is rows.size(). Only the text is Base64-encoded, so a "|" or "*" in it cannot
// split records; the other fields are written as stored.
std::string recordReplyText(int library, const std::vector<RecordReplyRow>& rows) {
    std::string reply = std::string(recordHeadMarker) + "*" + std::to_string(library) + "*" +
                        std::to_string(rows.size());
    for (const RecordReplyRow& row : rows) {
        reply += "|" + row.period + "*" + row.drawTime + "*" + base64Encode(row.text) + "*" +
                 row.nonceHex + "*" + row.digits;
    }
    return reply;
}

} // namespace velmora
