/*
 * Turns the service's newest-first lists of periods and drawn numbers into oldest-first draws, and
 * builds from them the omission table that the chart and the CSV read. In the original game a
 * draw's first trendPositions characters must be ASCII digits; other games decode their numbers
 * through the ticket codes. buildTrendTable then walks the draws in order, keeping one running row
 * of omission counts.
 */
#include "trend/trend_table.h"

#include "tickets/game_numbers.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace velmora {

namespace {

std::optional<TrendDraw> chartableDraw(const Text& period, const Text& digits) {
    // Characters past the positions are ignored; a short text or a non-digit drops the draw.
    if (digits.size() < trendPositions) {
        return std::nullopt;
    }
    TrendDraw draw{period, {}};
    for (int position = 0; position < trendPositions; ++position) {
        const char byte = digits[static_cast<std::size_t>(position)];
        if (byte < '0' || byte > '9') {
            return std::nullopt;
        }
        draw.digits[static_cast<std::size_t>(position)] = static_cast<std::uint8_t>(byte - '0');
    }
    return draw;
}

} // namespace

std::vector<TrendDraw> chronologicalDraws(const std::vector<Text>& periods,
                                          const std::vector<Text>& digits) {
    // Entries pair by index, and entries past the end of the shorter list are dropped.
    const std::size_t count = std::min(periods.size(), digits.size());
    std::vector<TrendDraw> draws;
    draws.reserve(count);
    // The service lists the newest draw first; the chart reads downwards in time.
    for (std::size_t i = count; i-- > 0;) {
        if (std::optional<TrendDraw> draw = chartableDraw(periods[i], digits[i])) {
            draws.push_back(std::move(*draw));
        }
    }
    return draws;
}

std::vector<TrendDraw> chronologicalDraws(const std::vector<Text>& periods,
                                          const std::vector<Text>& digits, protocol::Game game) {
    if (game == protocol::Game::original) {
        return chronologicalDraws(periods, digits);
    }
    const std::size_t count = std::min(periods.size(), digits.size());
    std::vector<TrendDraw> draws;
    draws.reserve(count);
    for (std::size_t i = count; i-- > 0;) {
        // Draws whose numbers the game's codes can't read are skipped, as in the original game.
        if (const auto codes = tickets::drawCodes(game, digits[i])) {
            TrendDraw draw{periods[i], {}};
            for (std::size_t position = 0; position < trendPositions; ++position) {
                draw.digits[position] =
                    static_cast<std::uint8_t>(tickets::numberOfCode((*codes)[position]));
            }
            draws.push_back(std::move(draw));
        }
    }
    return draws;
}

TrendTable buildTrendTable(std::vector<TrendDraw> draws, protocol::Game game) {
    TrendTable table;
    // The game has to be set before the loop, since columns() reads it to size each position.
    table.game = game;
    table.omissions.reserve(draws.size());
    OmissionRow current{};
    constexpr auto ceiling = std::numeric_limits<std::uint16_t>::max();
    for (const TrendDraw& draw : draws) {
        for (std::size_t position = 0; position < trendPositions; ++position) {
            const auto columns = static_cast<std::size_t>(table.columns(static_cast<int>(position)));
            for (std::size_t digit = 0; digit < columns; ++digit) {
                std::uint16_t& omission = current[position][digit];
                // A number resets to 0 when drawn and otherwise counts up, stopping at the uint16
                // maximum: drawn in row 0 and then absent twice gives 0, 1, 2.
                omission = digit == draw.digits[position]
                               ? 0
                               : static_cast<std::uint16_t>(std::min<int>(omission + 1, ceiling));
            }
        }
        // Each row stores a copy of the running counts, so row r holds the omissions as of draw r.
        table.omissions.push_back(current);
    }
    // The draws move into the table only after the loop, which reads them.
    table.draws = std::move(draws);
    return table;
}

} // namespace velmora
