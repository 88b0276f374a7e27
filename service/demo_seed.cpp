#include "service/demo_seed.h"

#include "service/calendar.h"
#include "service/draw_numbers.h"
#include "service/draws.h"
#include "service/members.h"
#include "service/prediction_commitments.h"
#include "service/predictions.h"
#include "service/wallet.h"

#include <cstdint>

namespace velmora::service {

namespace {
constexpr const char* simulatedNote = "模拟开奖";
// Draws of the demo library whose fixed predictions the record request can show.
constexpr int demoRecordDraws = 40;

// SplitMix64: the digits of a day depend on the date alone, so every demo database agrees.
std::uint64_t mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

std::string simulatedDigits(const Date& day) {
    std::uint64_t state = static_cast<std::uint64_t>(daysSinceEpoch(day)) * 7919u + 20040521u;
    std::string digits;
    for (int position = 0; position < 7; ++position) {
        state = mix(state);
        digits += static_cast<char>('0' + state % 10);
    }
    return digits;
}

// The current game's numbers of a day: from a stream of its own, so they are not the original
// game's digits of the same day.
std::string simulatedCurrentNumbers(const Date& day) {
    std::uint64_t state = static_cast<std::uint64_t>(daysSinceEpoch(day)) * 7919u + 20201016u;
    protocol::Numbers numbers{};
    for (int position = 0; position < protocol::gamePositions; ++position) {
        state = mix(state);
        numbers[static_cast<std::size_t>(position)] = static_cast<int>(
            state % static_cast<std::uint64_t>(protocol::numberCount(Game::current, position)));
    }
    return storedCharacters(numbers);
}

// Simulated draws of `game` on the draw days after `start` up to `end`.
void insertSimulatedDraws(Connection& connection, const Date& start, const Date& end,
                          Game game = Game::original) {
    for (Date day = addDays(start, 1); day <= end; day = addDays(day, 1)) {
        if (isDrawDay(day)) {
            const std::string numbers =
                game == Game::original ? simulatedDigits(day) : simulatedCurrentNumbers(day);
            insertDraw(connection,
                       Draw{calendarPeriod(day), formatDate(day), numbers, simulatedNote, game},
                       true);
        }
    }
}

void seedDraws(Connection& connection, int defaultLibraryMonths) {
    const Date end = addDays(today(), -1);
    Transaction transaction(connection);
    insertSimulatedDraws(connection, monthsBefore(end, demoMonths), end);
    advanceDrawsGeneration(connection);
    // What the service would have predicted for the newest draw, so the last-result page has
    // a comparison to show from the start.
    if (const auto newest = latestDraw(connection)) {
        if (const auto before = drawBefore(connection, *newest)) {
            storePrediction(connection, newest->period, defaultLibraryMonths, before->period,
                            predictFrom(connection, *before, defaultLibraryMonths));
        }
    }
    transaction.commit();
}

// The current game's history: the same 36 months of draw days, and the record of its default
// library. A demo database from before the game was known gets it on its next start.
void seedCurrentGame(Connection& connection, int defaultLibraryMonths) {
    const Date end = addDays(today(), -1);
    {
        Transaction transaction(connection);
        insertSimulatedDraws(connection, monthsBefore(end, demoMonths), end, Game::current);
        advanceDrawsGeneration(connection);
        transaction.commit();
    }
    seedPredictionRecord(connection, defaultLibraryMonths, demoRecordDraws, Game::current);
}

// A demo started again on a later day draws the days it missed, so the predictions it served
// meanwhile can be checked against their draws.
void drawMissedDays(Connection& connection, Game game) {
    const auto newest = latestDraw(connection, game);
    const auto newestDate = newest ? parseDate(newest->date) : std::nullopt;
    const Date end = addDays(today(), -1);
    if (!newestDate || newest->note != simulatedNote || *newestDate >= end) {
        return;
    }
    Transaction transaction(connection);
    insertSimulatedDraws(connection, *newestDate, end, game);
    advanceDrawsGeneration(connection);
    transaction.commit();
}

void seedMember(Connection& connection) {
    Transaction transaction(connection);
    const std::int64_t member = addMember(connection, demoAccount, demoPassword);
    addRebate(connection, member, "小王", 1250);
    addRebate(connection, member, "lucky8", 3000);
    addRebate(connection, member, "阿强", 800);
    transaction.commit();
}

bool isEmpty(Connection& connection, const char* countSql) {
    auto count = connection.prepare(countSql);
    count.step();
    return count.integer(0) == 0;
}
} // namespace

void seedDemo(Connection& connection, int defaultLibraryMonths) {
    if (isEmpty(connection, "SELECT COUNT(*) FROM draws WHERE game = 'original'")) {
        seedDraws(connection, defaultLibraryMonths);
        seedPredictionRecord(connection, defaultLibraryMonths, demoRecordDraws);
    } else {
        drawMissedDays(connection, Game::original);
    }
    if (isEmpty(connection, "SELECT COUNT(*) FROM draws WHERE game = 'current'")) {
        seedCurrentGame(connection, defaultLibraryMonths);
    } else {
        drawMissedDays(connection, Game::current);
    }
    if (isEmpty(connection, "SELECT COUNT(*) FROM members")) {
        seedMember(connection);
    }
}

} // namespace velmora::service
