/*
 * Writes and reads the canonical recommendation text that commitments hash: one "|"-ended record
 * per position, each holding the selected number and four "*" level fields, then the combined
 * lines joined by "&". The reader accepts only exact shapes: eight records, five fields per
 * position and numbers in range.
 */
#include "protocol/recommendation_text.h"

#include <algorithm>
#include <charconv>

namespace velmora::protocol {

namespace {
// Empty pieces are kept. Example: "a||b" gives three pieces, and an empty text gives one empty
// piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

// Decimal digits only (no sign: "-0" would read as 0 and be written back as "0"), without
// leading zeros (a lone "0" aside).
std::optional<int> readNumber(std::string_view text) {
    // One or two digits with no sign and no leading zero, so the values run 0-99; callers check
    // the game's range.
    if (text.empty() || text.size() > 2 || (text.size() > 1 && text[0] == '0') ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

void appendJoined(std::string& text, const std::vector<int>& numbers, const char* separator) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += std::to_string(numbers[i]);
    }
}

std::optional<Numbers> readLine(Game game, std::string_view text) {
    Numbers line{};
    // The original game writes seven single digits with no separator, such as "1234567", so each
    // digit is always in range.
    if (game == Game::original) {
        if (text.size() != gamePositions) {
            return std::nullopt;
        }
        for (int position = 0; position < gamePositions; ++position) {
            const auto number = readNumber(text.substr(static_cast<std::size_t>(position), 1));
            if (!number) {
                return std::nullopt;
            }
            line[static_cast<std::size_t>(position)] = *number;
        }
        return line;
    }
    // The current game separates numbers with commas, such as "1,2,3,4,5,6,14"; the range check
    // rejects 15 or more in the last place and 10 or more elsewhere.
    const auto pieces = split(text, ',');
    if (pieces.size() != gamePositions) {
        return std::nullopt;
    }
    for (int position = 0; position < gamePositions; ++position) {
        const auto number = readNumber(pieces[static_cast<std::size_t>(position)]);
        if (!number || !inRange(game, position, *number)) {
            return std::nullopt;
        }
        line[static_cast<std::size_t>(position)] = *number;
    }
    return line;
}

std::optional<PositionAdvice> readPosition(Game game, int position, std::string_view record) {
    const auto fields = split(record, '*');
    if (fields.size() != 1 + levelCount) {
        return std::nullopt;
    }
    PositionAdvice advice;
    const auto selected = readNumber(fields[0]);
    if (!selected || !inRange(game, position, *selected)) {
        return std::nullopt;
    }
    advice.selected = *selected;
    for (std::size_t level = 0; level < levelCount; ++level) {
        // An empty level field gives an empty level. A doubled or trailing space yields an empty
        // piece, which readNumber rejects.
        if (fields[level + 1].empty()) {
            continue;
        }
        for (const auto piece : split(fields[level + 1], ' ')) {
            const auto number = readNumber(piece);
            if (!number || !inRange(game, position, *number)) {
                return std::nullopt;
            }
            advice.levels[level].push_back(*number);
        }
    }
    return advice;
}
} // namespace

std::string canonicalRecommendationText(Game game, const Advice& advice) {
    std::string text;
    for (const PositionAdvice& position : advice.positions) {
        text += std::to_string(position.selected);
        for (const auto& level : position.levels) {
            text += '*';
            appendJoined(text, level, " ");
        }
        // Every position record ends with "|", so the combined part forms the eighth record and is
        // empty when there are no combined lines.
        text += '|';
    }
    for (std::size_t i = 0; i < advice.combined.size(); ++i) {
        if (i > 0) {
            text += '&';
        }
        const auto& line = advice.combined[i];
        appendJoined(text, std::vector<int>(line.begin(), line.end()),
                     game == Game::original ? "" : ",");
    }
    return text;
}

std::optional<Advice> readCanonicalRecommendationText(Game game, std::string_view text) {
    const auto records = split(text, '|');
    // Seven position records plus the combined record.
    if (records.size() != gamePositions + 1) {
        return std::nullopt;
    }
    Advice advice;
    for (int position = 0; position < gamePositions; ++position) {
        auto read = readPosition(game, position, records[static_cast<std::size_t>(position)]);
        if (!read) {
            return std::nullopt;
        }
        advice.positions[static_cast<std::size_t>(position)] = std::move(*read);
    }
    // An empty last record means no combined lines, while an empty piece between "&" separators
    // fails the whole read.
    if (!records.back().empty()) {
        for (const auto piece : split(records.back(), '&')) {
            const auto line = readLine(game, piece);
            if (!line) {
                return std::nullopt;
            }
            advice.combined.push_back(*line);
        }
    }
    return advice;
}

} // namespace velmora::protocol
