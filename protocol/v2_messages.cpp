/*
 * Turns the version 2 reply values into JSON text and reads such text back into them. Each writer
 * builds an ordered_json, starting from head or a protocol key, so keys come out in the order they
 * were added, and dumps it compactly. Each reader hands a lambda to reading, which parses with
 * parseStrict, checks the protocol field and then runs the lambda. The lambda pulls fields through
 * small checked getters that throw Refusal at the first problem. reading turns that, or a library
 * exception, into an empty value with a problem text, so a reader returns rather than throws for a
 * bad body.
 */
#include "protocol/v2_messages.h"

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>

namespace velmora::protocol {

namespace {
using Json = nlohmann::json;
// Writers keep the documented order of keys.
using OrderedJson = nlohmann::ordered_json;

// Why a reader refuses a body; caught where each reader returns.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- writing ----

OrderedJson numbersJson(const Numbers& numbers) {
    // Copies the fixed-size numbers into a vector so the library writes them as a plain JSON array
    // of integers.
    return OrderedJson(std::vector<int>(numbers.begin(), numbers.end()));
}

OrderedJson optionalText(const std::optional<std::string>& text) {
    // An absent text is written as null rather than left out, because readGamesReply requires the
    // key to be present and reads null as none.
    return text ? OrderedJson(*text) : OrderedJson(nullptr);
}

// The first three keys of every game-specific reply; callers add their own keys afterwards, and
// ordered_json keeps that order in the dump.
OrderedJson head(Game game, int library) {
    return OrderedJson{
        {"protocol", protocolVersion}, {"game", gameName(game)}, {"library", library}};
}

// ---- reading ----

// Parses `body` as JSON, refusing invalid UTF-8 (the parser checks every string) and any object
// that names a key twice (the parser alone would keep the last one).
Json parseStrict(std::string_view body) {
    // One set of keys for each object still open, innermost last. The same key may therefore
    // appear in two different objects, as in {"a":1,"b":{"a":2}}, while {"a":1,"a":2} is refused.
    std::vector<std::set<std::string>> keysOfOpenObjects;
    std::string repeatedKey;
    // The callback always returns true, so nothing is dropped from the parsed value; it only
    // watches object starts, keys and object ends.
    const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
            keysOfOpenObjects.emplace_back();
            break;
        case Json::parse_event_t::key:
            if (!keysOfOpenObjects.empty() &&
                !keysOfOpenObjects.back().insert(parsed.get<std::string>()).second &&
                repeatedKey.empty()) {
                // Only the first repeat is kept, so the message names the earliest one met.
                repeatedKey = parsed.get<std::string>();
            }
            break;
        case Json::parse_event_t::object_end:
            if (!keysOfOpenObjects.empty()) {
                keysOfOpenObjects.pop_back();
            }
            break;
        default:
            break;
        }
        return true;
    };
    // With exceptions turned off, a syntax or encoding error yields a discarded value instead of
    // throwing, which is checked next.
    Json value = Json::parse(body.begin(), body.end(), noteKeys, false);
    if (value.is_discarded()) {
        throw Refusal("the reply is not JSON in UTF-8");
    }
    // The parsed value would silently hold only the last of the repeated values, so the repeat is
    // refused here.
    if (!repeatedKey.empty()) {
        throw Refusal("the key \"" + repeatedKey + "\" appears twice in one object");
    }
    // A top-level array or scalar is valid JSON but not a reply.
    if (!value.is_object()) {
        throw Refusal("the reply is not a JSON object");
    }
    return value;
}

// Returns a reference into object, valid only as long as object is. A key whose value is null
// counts as found.
const Json& field(const Json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end()) {
        throw Refusal(std::string("the field \"") + name + "\" is missing");
    }
    return *found;
}

std::string text(const Json& object, const char* name) {
    const Json& value = field(object, name);
    if (!value.is_string()) {
        throw Refusal(std::string("the field \"") + name + "\" is not a string");
    }
    return value.get<std::string>();
}

// The bound of one million either way keeps the cast to int exact and gives larger values a
// readable reason. what names the value in that reason.
int integerValue(const Json& value, const std::string& what) {
    if (!value.is_number_integer()) {
        throw Refusal(what + " is not an integer");
    }
    const auto number = value.get<std::int64_t>();
    if (number < -1'000'000 || number > 1'000'000) {
        throw Refusal(what + " is out of range");
    }
    return static_cast<int>(number);
}

int integer(const Json& object, const char* name) {
    return integerValue(field(object, name), std::string("the field \"") + name + "\"");
}

const Json& array(const Json& object, const char* name) {
    const Json& value = field(object, name);
    if (!value.is_array()) {
        throw Refusal(std::string("the field \"") + name + "\" is not an array");
    }
    return value;
}

// A missing or non-integer protocol field is refused by integer before the comparison is made.
void expectProtocol(const Json& root) {
    if (integer(root, "protocol") != protocolVersion) {
        throw Refusal("the reply is not of protocol version 2");
    }
}

// The name must be one that gameFromName recognises. The game then decides which periods and
// numbers the later checks accept, so readers read it before those fields.
Game game(const Json& object) {
    const auto name = text(object, "game");
    const auto known = gameFromName(name);
    if (!known) {
        throw Refusal("the game \"" + name + "\" is unknown");
    }
    return *known;
}

// Accepts minLibrary to maxLibrary inclusive; the refusal text states this as 1 to 36.
int library(const Json& object) {
    const int months = integer(object, "library");
    if (months < minLibrary || months > maxLibrary) {
        throw Refusal("the library " + std::to_string(months) + " is not 1 to 36");
    }
    return months;
}

// Shape first, then fit: isPeriod checks the form, and periodFitsGame checks the period against
// the game of the reply.
std::string period(const Json& object, const char* name, Game of) {
    auto value = text(object, name);
    if (!isPeriod(value)) {
        throw Refusal("the period \"" + value + "\" is not five digits");
    }
    if (!periodFitsGame(of, value)) {
        throw Refusal("the period " + value + " is not a period of the " +
                      std::string(gameName(of)) + " game");
    }
    return value;
}

// position is zero-based, but messages show it one-based, so position 0 is reported as position 1.
// inRange decides per game and per position.
int number(Game of, int position, const Json& value) {
    const int read = integerValue(value, "a number of position " + std::to_string(position + 1));
    if (!inRange(of, position, read)) {
        throw Refusal("the number " + std::to_string(read) + " is out of range for position " +
                      std::to_string(position + 1));
    }
    return read;
}

// The array must have exactly gamePositions entries, and each entry is checked by inRange against
// its own position.
Numbers numbers(Game of, const Json& value) {
    if (!value.is_array() || value.size() != gamePositions) {
        throw Refusal("a line of numbers is not an array of seven integers");
    }
    Numbers read{};
    for (int position = 0; position < gamePositions; ++position) {
        read[static_cast<std::size_t>(position)] =
            number(of, position, value[static_cast<std::size_t>(position)]);
    }
    return read;
}

// Only the length of ten and the dashes at indexes 4 and 7 are checked; the other eight characters
// are not looked at.
std::string date(const Json& object) {
    auto value = text(object, "date");
    const bool shaped = value.size() == 10 && value[4] == '-' && value[7] == '-';
    if (!shaped) {
        throw Refusal("the date \"" + value + "\" is not YYYY-MM-DD");
    }
    return value;
}

// The protocol is checked before read runs, so a body of another version is refused before any
// other field. On success problem stays empty; on failure value is empty and problem holds the
// exception's text.
template <typename T, typename Read> ReadResult<T> reading(std::string_view body, Read read) {
    try {
        const Json root = parseStrict(body);
        expectProtocol(root);
        return {read(root), {}};
    } catch (const Refusal& refusal) {
        return {std::nullopt, refusal.what()};
    } catch (const Json::exception& error) {
        return {std::nullopt, error.what()};
    }
}

// A level may hold any number of entries, including none. Every entry is checked as a number of
// the same position as selected.
PositionAdvice positionAdvice(Game of, int position, const Json& value) {
    if (!value.is_object()) {
        throw Refusal("a position is not an object");
    }
    PositionAdvice advice;
    advice.selected = number(of, position, field(value, "selected"));
    const Json& levels = array(value, "levels");
    if (levels.size() != levelCount) {
        throw Refusal("a position does not have four levels");
    }
    for (std::size_t level = 0; level < levelCount; ++level) {
        if (!levels[level].is_array()) {
            throw Refusal("a level is not an array");
        }
        for (const Json& entry : levels[level]) {
            advice.levels[level].push_back(number(of, position, entry));
        }
    }
    return advice;
}
} // namespace

std::string writeGamesReply(const GamesReply& reply) {
    // Key order in each game object follows this list: game, libraries, latest_period,
    // next_period.
    OrderedJson games = OrderedJson::array();
    for (const GameSummary& summary : reply.games) {
        games.push_back({{"game", gameName(summary.game)},
                         {"libraries", summary.libraries},
                         {"latest_period", optionalText(summary.latestPeriod)},
                         {"next_period", optionalText(summary.nextPeriod)}});
    }
    return OrderedJson{{"protocol", protocolVersion}, {"games", std::move(games)}}.dump();
}

std::string writeDrawsReply(const DrawsReply& reply) {
    OrderedJson json = head(reply.game, reply.library);
    OrderedJson draws = OrderedJson::array();
    for (const DrawEntry& draw : reply.draws) {
        draws.push_back({{"period", draw.period},
                         {"date", draw.date},
                         {"numbers", numbersJson(draw.numbers)}});
    }
    // Added after head, so draws follows protocol, game and library in the output.
    json["draws"] = std::move(draws);
    return json.dump();
}

std::string writeRecommendationReply(const RecommendationReply& reply) {
    OrderedJson json = head(reply.game, reply.library);
    json["period"] = reply.period;
    json["based_on_period"] = reply.basedOnPeriod;
    OrderedJson positions = OrderedJson::array();
    for (const PositionAdvice& position : reply.advice.positions) {
        OrderedJson levels = OrderedJson::array();
        // Each level becomes a nested array, so levels is written as an array of arrays.
        for (const auto& level : position.levels) {
            levels.push_back(level);
        }
        positions.push_back({{"selected", position.selected}, {"levels", std::move(levels)}});
    }
    json["positions"] = std::move(positions);
    OrderedJson combined = OrderedJson::array();
    for (const Numbers& line : reply.advice.combined) {
        combined.push_back(numbersJson(line));
    }
    json["combined"] = std::move(combined);
    json["commitment"] = reply.commitment;
    return json.dump();
}

std::string writeRecordReply(const RecordReply& reply) {
    OrderedJson json = head(reply.game, reply.library);
    OrderedJson entries = OrderedJson::array();
    for (const RecordEntry& entry : reply.entries) {
        entries.push_back({{"period", entry.period},
                           {"draw_time", entry.drawTime},
                           {"text", entry.text},
                           {"nonce", entry.nonce},
                           {"numbers", numbersJson(entry.numbers)}});
    }
    // Written before entries and equal to their number; readRecordReply refuses a body whose count
    // differs.
    json["count"] = reply.entries.size();
    json["entries"] = std::move(entries);
    return json.dump();
}

std::string writeErrorReply(const ErrorReply& reply) {
    // There is no game or library here, only the protocol and the error object.
    return OrderedJson{{"protocol", protocolVersion},
                       {"error", {{"code", reply.code}, {"message", reply.message}}}}
        .dump();
}

ReadResult<GamesReply> readGamesReply(std::string_view body) {
    return reading<GamesReply>(body, [](const Json& root) {
        GamesReply reply;
        // Refuses a game listed twice. Libraries within one game are not compared with each other,
        // so a repeated library is accepted.
        std::set<Game> seen;
        for (const Json& entry : array(root, "games")) {
            if (!entry.is_object()) {
                throw Refusal("a game is not an object");
            }
            GameSummary summary;
            summary.game = game(entry);
            if (!seen.insert(summary.game).second) {
                throw Refusal("the game \"" + std::string(gameName(summary.game)) +
                              "\" is listed twice");
            }
            // Each library passes the same range test as library(), applied here to an array item
            // rather than to a named field.
            for (const Json& months : array(entry, "libraries")) {
                const int library = integerValue(months, "a library");
                if (library < minLibrary || library > maxLibrary) {
                    throw Refusal("the library " + std::to_string(library) + " is not 1 to 36");
                }
                summary.libraries.push_back(library);
            }
            // Both keys must be present. A null value leaves the optional empty; any other value
            // must be a period of this game.
            for (const auto& [name, target] :
                 {std::pair{"latest_period", &summary.latestPeriod},
                  std::pair{"next_period", &summary.nextPeriod}}) {
                if (!field(entry, name).is_null()) {
                    *target = period(entry, name, summary.game);
                }
            }
            reply.games.push_back(std::move(summary));
        }
        return reply;
    });
}

ReadResult<DrawsReply> readDrawsReply(std::string_view body) {
    return reading<DrawsReply>(body, [](const Json& root) {
        DrawsReply reply;
        // The game is read first because the period and numbers checks below depend on it.
        reply.game = game(root);
        reply.library = library(root);
        for (const Json& entry : array(root, "draws")) {
            if (!entry.is_object()) {
                throw Refusal("a draw is not an object");
            }
            // A braced list is evaluated left to right, so a bad period is reported before a bad
            // date, and a bad date before bad numbers.
            reply.draws.push_back({period(entry, "period", reply.game), date(entry),
                                   numbers(reply.game, field(entry, "numbers"))});
        }
        return reply;
    });
}

ReadResult<RecommendationReply> readRecommendationReply(std::string_view body) {
    return reading<RecommendationReply>(body, [](const Json& root) {
        RecommendationReply reply;
        reply.game = game(root);
        reply.library = library(root);
        reply.period = period(root, "period", reply.game);
        reply.basedOnPeriod = period(root, "based_on_period", reply.game);
        const Json& positions = array(root, "positions");
        // The array index becomes the position used for the range checks of that entry.
        if (positions.size() != gamePositions) {
            throw Refusal("the recommendation does not have seven positions");
        }
        for (int position = 0; position < gamePositions; ++position) {
            reply.advice.positions[static_cast<std::size_t>(position)] = positionAdvice(
                reply.game, position, positions[static_cast<std::size_t>(position)]);
        }
        // combined may be empty; each line goes through the same checks as a drawn line.
        for (const Json& line : array(root, "combined")) {
            reply.advice.combined.push_back(numbers(reply.game, line));
        }
        reply.commitment = text(root, "commitment");
        if (!isLowercaseDigest(reply.commitment)) {
            throw Refusal("the commitment is not 64 lowercase hex digits");
        }
        return reply;
    });
}

ReadResult<RecordReply> readRecordReply(std::string_view body) {
    return reading<RecordReply>(body, [](const Json& root) {
        RecordReply reply;
        reply.game = game(root);
        reply.library = library(root);
        const Json& entries = array(root, "entries");
        // count is read even when entries is empty, so it must then be present and equal to zero.
        if (integer(root, "count") != static_cast<int>(entries.size())) {
            throw Refusal("the count does not match the entries");
        }
        for (const Json& entry : entries) {
            if (!entry.is_object()) {
                throw Refusal("an entry is not an object");
            }
            RecordEntry read;
            read.period = period(entry, "period", reply.game);
            read.drawTime = text(entry, "draw_time");
            read.text = text(entry, "text");
            read.nonce = text(entry, "nonce");
            // The nonce is only checked for decoding here; the value kept is the text as received.
            if (!commitmentNonceFromHex(read.nonce)) {
                throw Refusal("a nonce is not 32 hex digits");
            }
            read.numbers = numbers(reply.game, field(entry, "numbers"));
            reply.entries.push_back(std::move(read));
        }
        return reply;
    });
}

ReadResult<ErrorReply> readErrorReply(std::string_view body) {
    return reading<ErrorReply>(body, [](const Json& root) {
        // Unlike the other readers, this one reads no game or library, only the error object.
        const Json& error = field(root, "error");
        if (!error.is_object()) {
            throw Refusal("the error is not an object");
        }
        ErrorReply reply{text(error, "code"), text(error, "message")};
        // An empty message is accepted; only the code must be non-empty.
        if (reply.code.empty()) {
            throw Refusal("the error code is empty");
        }
        return reply;
    });
}

} // namespace velmora::protocol
