#pragma once
// Protocol version 2: the replies of the read-only game requests (docs/protocol.md, "Protocol
// version 2"), as values, with their JSON writers and readers. Writers and readers go through
// nlohmann-json; a reader refuses a body that is not UTF-8 JSON, that repeats a key in an
// object, that lacks "protocol": 2 or a field it needs, or whose game, periods or numbers do not
// fit the rules; fields it does not know are passed by.
#include "protocol/game.h"
#include "protocol/game_commitment.h"
#include "protocol/recommendation_text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::protocol {

inline constexpr int protocolVersion = 2;
inline constexpr std::string_view jsonContentType = "application/json; charset=utf-8";

struct GameSummary {
    Game game = Game::original;
    std::vector<int> libraries;        // library numbers in months
    std::optional<std::string> latestPeriod; // none while the game has no draws
    std::optional<std::string> nextPeriod;
};

struct GamesReply {
    std::vector<GameSummary> games;
};

struct DrawEntry {
    std::string period;
    std::string date; // YYYY-MM-DD
    Numbers numbers{};
};

struct DrawsReply {
    Game game = Game::original;
    int library = 1;
    std::vector<DrawEntry> draws; // newest first
};

struct RecommendationReply {
    Game game = Game::original;
    int library = 1;
    std::string period;        // the period the recommendation is for
    std::string basedOnPeriod; // the newest draw of the library
    Advice advice;
    std::string commitment; // 64 lowercase hex digits
};

struct RecordEntry {
    std::string period;
    std::string drawTime; // ISO 8601 with offset
    std::string text;     // the committed canonical recommendation text
    std::string nonce;    // 32 hex digits
    Numbers numbers{};    // what was drawn
};

struct RecordReply {
    Game game = Game::original;
    int library = 1;
    std::vector<RecordEntry> entries; // newest draw first
};

struct ErrorReply {
    std::string code;
    std::string message;
};

// A reader's result: the value, or why the body was refused.
template <typename T> struct ReadResult {
    std::optional<T> value;
    std::string problem;
    explicit operator bool() const { return value.has_value(); }
};

std::string writeGamesReply(const GamesReply& reply);
std::string writeDrawsReply(const DrawsReply& reply);
std::string writeRecommendationReply(const RecommendationReply& reply);
std::string writeRecordReply(const RecordReply& reply);
std::string writeErrorReply(const ErrorReply& reply);

ReadResult<GamesReply> readGamesReply(std::string_view body);
ReadResult<DrawsReply> readDrawsReply(std::string_view body);
ReadResult<RecommendationReply> readRecommendationReply(std::string_view body);
ReadResult<RecordReply> readRecordReply(std::string_view body);
ReadResult<ErrorReply> readErrorReply(std::string_view body);

} // namespace velmora::protocol
