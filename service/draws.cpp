/*
 * Reads and writes the draws table one game at a time and keeps the draws_generation counter in
 * meta. Every read selects the same four columns through drawColumns and builds a Draw with
 * drawFrom, tagging it with the game the caller asked for. Newest-first order is by date, then
 * period. insertDraw adds a row and, when the row is skipped, reads the stored draw back to
 * classify it; importDraws advances the generation once, inside the same transaction as its
 * inserts.
 */
#include "service/draws.h"

#include "service/calendar.h"

namespace velmora::service {

namespace {
// The trailing space lets each query append its WHERE clause directly; the column order matches
// the indices drawFrom reads.
constexpr const char* drawColumns = "SELECT period, draw_date, digits, note FROM draws ";

Draw drawFrom(const Statement& row, Game game) {
    return Draw{row.text(0), row.text(1), row.text(2), row.text(3), game};
}

std::string gameText(Game game) {
    return std::string(protocol::gameName(game));
}

std::optional<Draw> firstDraw(Statement& query, Game game) {
    if (!query.step()) {
        return std::nullopt;
    }
    return drawFrom(query, game);
}
} // namespace

std::int64_t drawsGeneration(Connection& connection) {
    auto query =
        connection.prepare("SELECT CAST(value AS BIGINT) FROM meta WHERE key = 'draws_generation'");
    // Without the meta row the generation reads as 0.
    return query.step() ? query.integer(0) : 0;
}

void advanceDrawsGeneration(Connection& connection) {
    connection
        .prepare("UPDATE meta SET value = CAST(CAST(value AS BIGINT) + 1 AS TEXT) "
                 "WHERE key = 'draws_generation'")
        .run();
    // pg_notify is delivered only when the surrounding transaction commits, so a rolled-back
    // advance is never announced.
    if (connection.engine() == Engine::postgresql) {
        // The new value travels with the news, so listeners need not ask for it.
        connection.prepare("SELECT pg_notify(?1, value) FROM meta WHERE key = 'draws_generation'")
            .bind(1, drawsChangedChannel)
            .run();
    }
}

std::optional<Draw> latestDraw(Connection& connection, Game game) {
    auto query = connection.prepare(std::string(drawColumns) +
                                    "WHERE game = ?1 ORDER BY draw_date DESC, period DESC LIMIT 1");
    query.bind(1, gameText(game));
    return firstDraw(query, game);
}

std::optional<Draw> drawBefore(Connection& connection, const Draw& draw) {
    auto query = connection.prepare(std::string(drawColumns) +
                                    "WHERE game = ?2 AND draw_date < ?1 "
                                    "ORDER BY draw_date DESC, period DESC LIMIT 1");
    query.bind(1, draw.date).bind(2, gameText(draw.game));
    return firstDraw(query, draw.game);
}

std::optional<Draw> drawByPeriod(Connection& connection, const std::string& period, Game game) {
    auto query = connection.prepare(std::string(drawColumns) + "WHERE game = ?2 AND period = ?1");
    query.bind(1, period).bind(2, gameText(game));
    return firstDraw(query, game);
}

std::int64_t drawCount(Connection& connection, Game game) {
    auto query = connection.prepare("SELECT COUNT(*) FROM draws WHERE game = ?1");
    query.bind(1, gameText(game));
    query.step();
    return query.integer(0);
}

std::vector<Draw> libraryEndingWith(Connection& connection, const Draw& newest, int months) {
    const auto newestDate = parseDate(newest.date);
    // The window runs from start, exclusive, to newest, inclusive, so a draw falling exactly on
    // start is left out. An unparsable newest date falls back to Date{}.
    const std::string start = formatDate(monthsBefore(newestDate.value_or(Date{}), months));
    auto query =
        connection.prepare(std::string(drawColumns) +
                           "WHERE game = ?3 AND draw_date > ?1 AND draw_date <= ?2 "
                           "ORDER BY draw_date DESC, period DESC");
    query.bind(1, start).bind(2, newest.date).bind(3, gameText(newest.game));
    std::vector<Draw> draws;
    while (query.step()) {
        draws.push_back(drawFrom(query, newest.game));
    }
    return draws;
}

DrawInsert insertDraw(Connection& connection, const Draw& draw, bool simulated) {
    auto insert =
        connection.prepare("INSERT INTO draws (period, draw_date, digits, note, simulated, game) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO NOTHING");
    insert.bind(1, draw.period)
        .bind(2, draw.date)
        .bind(3, draw.digits)
        .bind(4, draw.note)
        .bind(5, simulated ? 1 : 0)
        .bind(6, gameText(draw.game));
    // run() returns the number of rows written; 0 means the conflict clause skipped the row. Only
    // the same period with the same date and digits counts as already present, even when the note
    // differs. Any other result, including finding no stored row for the period, is conflicting.
    if (insert.run() == 1) {
        return DrawInsert::inserted;
    }
    const auto stored = drawByPeriod(connection, draw.period, draw.game);
    return stored && stored->date == draw.date && stored->digits == draw.digits
               ? DrawInsert::alreadyPresent
               : DrawInsert::conflicting;
}

} // namespace velmora::service
