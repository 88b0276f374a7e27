/*
 * Parses the official results layout line by line and stores the accepted draws. parseDrawLine
 * splits a line into date, period and numbers and checks them against the calendar and the game
 * change, then returns either a Draw or a readable refusal. importDraws checks the header, sends
 * every further non-blank line through parseDrawLine and then insertDraw inside one transaction,
 * and tallies the outcomes. Refused and conflicting lines are reported rather than thrown, so one
 * bad line does not stop the rest.
 */
#include "service/draws_import.h"

#include "service/calendar.h"
#include "service/draw_numbers.h"

#include <charconv>

#include <stdexcept>

namespace velmora::service {

namespace {
// Only the header line is checked for it.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// From period 20101 (2020-10-16) the game has six positions 0-9 and a last one 0-14; its draws
// are another game even when the last number happens to be a single digit.
constexpr std::string_view firstDateOfChangedGame = "2020-10-16";

// Decimal without sign or leading zeros.
std::optional<int> plainNumber(std::string_view text) {
    // At most two characters and no leading zero: "07" and "150" are refused, "0" and "14" pass.
    if (text.empty() || text.size() > 2 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(number)
                                                                     : std::nullopt;
}

std::string_view trimmed(std::string_view text) {
    // '\r' is trimmed only from the end, which drops the carriage return of a CRLF line left
    // behind by getline.
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

std::vector<std::string_view> split(std::string_view text, char separator, bool skipEmpty) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // The <= and the final piece let a trailing separator yield an empty last piece, so with
    // skipEmpty false "a,b," gives three fields and a stray comma fails the field count.
    while (start <= text.size()) {
        const auto end = text.find(separator, start);
        const auto piece = trimmed(text.substr(start, end - start));
        if (!piece.empty() || !skipEmpty) {
            pieces.push_back(piece);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return pieces;
}

ParsedDrawLine refuse(std::string reason) {
    return {std::nullopt, std::move(reason)};
}
} // namespace

bool isResultsHeader(std::string_view line) {
    if (line.substr(0, byteOrderMark.size()) == byteOrderMark) {
        line.remove_prefix(byteOrderMark.size());
    }
    const auto fields = split(trimmed(line), ',', false);
    return fields.size() == 3 && fields[0] == "开奖时间" && fields[1] == "期号" &&
           fields[2] == "中奖号码";
}

ParsedDrawLine parseDrawLine(std::string_view line) {
    const auto fields = split(trimmed(line), ',', false);
    if (fields.size() != 3) {
        return refuse("expected 3 fields (date, period, numbers), found " +
                      std::to_string(fields.size()));
    }
    const auto date = parseDate(fields[0]);
    if (!date) {
        return refuse("the date \"" + std::string(fields[0]) + "\" is not a YYYY-MM-DD day");
    }
    const std::string period(fields[1]);
    if (!isPeriod(period)) {
        return refuse("the period \"" + period + "\" is not five digits");
    }
    // The period's first two digits must be the date's two-digit year: period 20101 needs a date
    // in 2020, the characters at offset 2 of YYYY-MM-DD.
    if (period.substr(0, 2) != formatDate(*date).substr(2, 2)) {
        return refuse("period " + period + " does not belong to the year of " + formatDate(*date));
    }
    // Five-digit periods (isPeriod) compare as strings in numeric order, and YYYY-MM-DD dates in
    // calendar order. The period therefore decides the game, and the date must fall on the same
    // side of the change.
    const Game game = period >= protocol::firstCurrentPeriod ? Game::current : Game::original;
    if ((game == Game::current) != (formatDate(*date) >= firstDateOfChangedGame)) {
        return refuse("period " + period + " (" + formatDate(*date) +
                      ") does not fit the game change: periods up to 20100 were drawn before " +
                      std::string(firstDateOfChangedGame) + ", periods from 20101 on or after it");
    }
    // Runs of spaces between numbers are skipped here, unlike empty fields between commas.
    const auto numbers = split(fields[2], ' ', true);
    if (numbers.size() != protocol::gamePositions) {
        return refuse("period " + period + " has " + std::to_string(numbers.size()) +
                      " numbers, not 7");
    }
    protocol::Numbers drawn{};
    for (int position = 0; position < protocol::gamePositions; ++position) {
        const auto text = numbers[static_cast<std::size_t>(position)];
        const auto number = plainNumber(text);
        if (!number || !protocol::inRange(game, position, *number)) {
            return refuse("period " + period + ": position " + std::to_string(position + 1) +
                          " holds " + std::string(text) + ", which is not a number 0-" +
                          std::to_string(protocol::numberCount(game, position) - 1) +
                          " (the " + std::string(protocol::gameName(game)) + " game)");
        }
        drawn[static_cast<std::size_t>(position)] = *number;
    }
    // The note is the formatted date. The digits go through storedCharacters, so a last number of
    // 14 is stored as 'e'.
    return {Draw{period, formatDate(*date), storedCharacters(drawn), formatDate(*date), game}, {}};
}

ImportReport importDraws(Connection& connection, std::istream& input) {
    std::string line;
    // Empty input or a wrong first line throws before any transaction opens, so nothing is
    // written.
    if (!std::getline(input, line) || !isResultsHeader(line)) {
        throw std::runtime_error("the first line is not the header 开奖时间,期号,中奖号码");
    }
    ImportReport report;
    Transaction transaction(connection);
    for (int lineNumber = 2; std::getline(input, line); ++lineNumber) {
        if (trimmed(line).empty()) {
            continue;
        }
        const auto parsed = parseDrawLine(line);
        if (!parsed.draw) {
            report.refusals.push_back("line " + std::to_string(lineNumber) + ": " + parsed.refusal);
            continue;
        }
        switch (insertDraw(connection, *parsed.draw, false)) {
        case DrawInsert::inserted:
            ++report.imported;
            break;
        case DrawInsert::alreadyPresent:
            ++report.alreadyPresent;
            break;
        case DrawInsert::conflicting:
            report.refusals.push_back("line " + std::to_string(lineNumber) + ": period " +
                                      parsed.draw->period +
                                      " is already stored with another date or other numbers");
            break;
        }
    }
    // The generation grows only when a row was really added, so a repeated import leaves cached
    // answers current.
    if (report.imported > 0) {
        advanceDrawsGeneration(connection);
    }
    // The generation step and the new draws commit together.
    transaction.commit();
    return report;
}

} // namespace velmora::service
