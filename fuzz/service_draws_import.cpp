// The results-file importer: an accepted line is a draw of seven numbers in its game's ranges
// (the original game up to period 20100, the current one from 20101),
// every line is either imported, already present or refused with its line number, and importing
// the same file again imports nothing.
#include "fuzz/fuzz_support.h"
#include "service/calendar.h"
#include "service/draw_numbers.h"
#include "service/draws_import.h"
#include "service/schema.h"

#include <algorithm>
#include <sstream>

using namespace velmora::service;

namespace {

std::size_t nonBlankLines(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        count += line.find_first_not_of(" \t\r") != std::string::npos ? 1 : 0;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);

    const std::size_t lineEnd = body.find('\n');
    const ParsedDrawLine first = parseDrawLine(std::string_view(body).substr(0, lineEnd));
    if (first.draw) {
        FUZZ_CHECK(first.refusal.empty());
        FUZZ_CHECK(storedNumbers(first.draw->game, first.draw->digits));
        FUZZ_CHECK((first.draw->game == Game::current) == (first.draw->period >= "20101"));
        FUZZ_CHECK(isPeriod(first.draw->period) && parseDate(first.draw->date));
    } else {
        FUZZ_CHECK(!first.refusal.empty());
    }

    // One in-memory database for the run, emptied for every input.
    static Connection connection(":memory:");
    static const bool prepared = (prepareDatabase(connection), true);
    static_cast<void>(prepared);
    connection.execute("DELETE FROM draws");
    const std::string file = "开奖时间,期号,中奖号码\n" + body;
    std::istringstream input(file);
    const ImportReport report = importDraws(connection, input);
    const std::size_t lines = nonBlankLines(body);
    FUZZ_CHECK(static_cast<std::size_t>(report.imported + report.alreadyPresent) +
                   report.refusals.size() ==
               lines);
    for (const std::string& refusal : report.refusals) {
        FUZZ_CHECK(refusal.starts_with("line "));
    }
    std::istringstream again(file);
    const ImportReport second = importDraws(connection, again);
    FUZZ_CHECK(second.imported == 0);
    FUZZ_CHECK(second.alreadyPresent == report.imported + report.alreadyPresent);
    return 0;
}
