#pragma once
// What the main window shows of a game served through protocol version 2: the v2 addresses it
// asks, the grid and label texts of a recommendation, the past-draw lines, and the last-result
// view the client draws itself from the prediction record. Plain logic: texts in, texts out.
//
// The texts are the ones the original game's replies give the same controls: a grid record per
// position (selected number, then the four levels with their numbers separated by one space),
// the selected line and two combined lines, every number in decimal so that "12" never reads as
// "1" and "2" ("3 4 1 6 9 7 12").
#include "protocol/past_draw_reply.h"
#include "protocol/recommendation_reply.h"
#include "protocol/encoding.h"
#include "protocol/v2_messages.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

namespace v2urls {
Text games(const Text& siteBase);
Text draws(const Text& siteBase, protocol::Game game, int library);
Text recommendation(const Text& siteBase, protocol::Game game, int library);
Text record(const Text& siteBase, protocol::Game game, int library, int count);
} // namespace v2urls

// The months of a library as the original requests name it ("" is the first library); a text
// that names none also gives the first.
int libraryMonths(std::string_view library);

// The libraries a games reply offers for `game`; nothing when the reply does not name it.
std::optional<std::vector<int>> gameLibraries(const protocol::GamesReply& reply, protocol::Game game);

// Numbers separated by single spaces: "10 11 13 14".
Text numbersText(const std::vector<int>& numbers);
Text numbersText(const protocol::Numbers& numbers);

// The grid records, the selected line and the first two combined lines of a v2 recommendation.
RecommendationReply gameRecommendationTexts(const protocol::RecommendationReply& reply);

// A v2 draw as the past-draw list and the program's draw records carry it: the numbers written
// "3,4,1,6,9,7,12" (one form for both games, readable back without doubt), no note.
PastDraw gamePastDraw(const protocol::DrawEntry& draw);
// "第25028期  3 4 1 6 9 7 12".
Text gamePastDrawLine(const protocol::DrawEntry& draw);

// How one position of the newest drawn prediction did: the drawn number, the selected one and
// the level (1-4) holding the drawn number, 0 when the selected number itself was drawn.
struct PositionResult {
    int drawn = 0;
    int selected = 0;
    int level = 0;
};

struct LastResult {
    std::string period;
    std::vector<PositionResult> positions; // seven, position 1 first
    int selectedHits = 0;
};

// The newest entry of a record reply whose committed text reads as the game's recommendation.
std::optional<LastResult> newestDrawnResult(const protocol::RecordReply& reply);
// The last-result view's page (UTF-8 HTML, no script, no outside resources); a record without a
// drawn prediction gives a page that says so.
std::string drawnLastResultPage(const std::optional<LastResult>& result);

} // namespace velmora
