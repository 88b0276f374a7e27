/*
 * Builds the v2 request addresses and turns v2 replies into the texts the main window's controls
 * already take for the original game. The address helpers share one path builder. libraryMonths
 * and gameLibraries check which library a request may name. The recommendation and past-draw texts
 * write numbers in decimal through one joiner. newestDrawnResult compares the newest record entry
 * with its drawn numbers, and drawnLastResultPage turns that comparison into an HTML page.
 */
#include "lottery/game_view.h"

#include "protocol/recommendation_text.h"

#include <algorithm>
#include <charconv>

namespace velmora {

namespace v2urls {

namespace {

// Every game request has this shape, for example siteBase + "/v2/games/" + game name +
// "/draws?library=6"; record appends "&count=" after the library query.
Text gamePath(const Text& siteBase, protocol::Game game, const char* request, int library) {
    return siteBase + "/v2/games/" + std::string(protocol::gameName(game)) + "/" + request +
           "?library=" + std::to_string(library);
}

} // namespace

Text games(const Text& siteBase) {
    return siteBase + "/v2/";
}

Text draws(const Text& siteBase, protocol::Game game, int library) {
    return gamePath(siteBase, game, "draws", library);
}

Text recommendation(const Text& siteBase, protocol::Game game, int library) {
    return gamePath(siteBase, game, "recommendation", library);
}

Text record(const Text& siteBase, protocol::Game game, int library, int count) {
    return gamePath(siteBase, game, "record", library) + "&count=" + std::to_string(count);
}

} // namespace v2urls

int libraryMonths(std::string_view library) {
    int months = protocol::minLibrary;
    // from_chars leaves months unchanged on failure, but the result is also refused when any byte
    // is left over or the value lies outside minLibrary..maxLibrary. So "", "6x" and out-of-range
    // texts all give minLibrary.
    const auto [end, error] = std::from_chars(library.data(), library.data() + library.size(), months);
    if (error != std::errc() || end != library.data() + library.size() ||
        months < protocol::minLibrary || months > protocol::maxLibrary) {
        return protocol::minLibrary;
    }
    return months;
}

std::optional<std::vector<int>> gameLibraries(const protocol::GamesReply& reply,
                                              protocol::Game game) {
    for (const protocol::GameSummary& summary : reply.games) {
        if (summary.game == game) {
            return summary.libraries;
        }
    }
    return std::nullopt;
}

namespace {

// Writes each number in decimal with the separator only between numbers, so an empty range gives
// an empty text and {3, 12} with ' ' gives "3 12".
template <typename Range> Text joined(const Range& numbers, char separator) {
    Text text;
    for (const int number : numbers) {
        if (!text.empty()) {
            text += separator;
        }
        text += std::to_string(number);
    }
    return text;
}

} // namespace

Text numbersText(const std::vector<int>& numbers) {
    return joined(numbers, ' ');
}

Text numbersText(const protocol::Numbers& numbers) {
    return joined(numbers, ' ');
}

RecommendationReply gameRecommendationTexts(const protocol::RecommendationReply& reply) {
    RecommendationReply texts;
    Text selectedLine;
    // Each grid record starts with the selected number and then has one field per level; the
    // selected numbers of all positions also form the selected line, separated by spaces.
    for (const protocol::PositionAdvice& position : reply.advice.positions) {
        TextList fields{std::to_string(position.selected)};
        for (const std::vector<int>& level : position.levels) {
            fields.push_back(numbersText(level));
        }
        texts.positions.push_back(std::move(fields));
        if (!selectedLine.empty()) {
            selectedLine += ' ';
        }
        selectedLine += std::to_string(position.selected);
    }
    texts.selectedLine = std::move(selectedLine);
    // One line to a label: a current-game line is too long to share one.
    const std::vector<protocol::Numbers>& combined = reply.advice.combined;
    // Only the first two combined groups are shown; a group the reply lacks leaves its label text
    // empty.
    if (!combined.empty()) {
        texts.combined.first = numbersText(combined[0]);
    }
    if (combined.size() > 1) {
        texts.combined.second = numbersText(combined[1]);
    }
    return texts;
}

PastDraw gamePastDraw(const protocol::DrawEntry& draw) {
    return PastDraw{draw.period, joined(draw.numbers, ','), std::nullopt};
}

Text gamePastDrawLine(const protocol::DrawEntry& draw) {
    // The fixed Chinese parts are converted to GBK once and reused on every later call.
    static const Text periodOpen = utf8ToGbk("第");
    static const Text periodClose = utf8ToGbk("期  ");
    return periodOpen + draw.period + periodClose + numbersText(draw.numbers);
}

namespace {

// Level 0 means the selected number itself was drawn. Otherwise the first level, counted from 1,
// that holds the drawn number is reported, and -1 when no level does. Example: selected 5, levels
// {{3,4},{7}}, drawn 7 gives level 2.
PositionResult positionResult(const protocol::PositionAdvice& advice, int drawn) {
    PositionResult result{drawn, advice.selected, 0};
    if (advice.selected == drawn) {
        return result;
    }
    for (std::size_t k = 0; k < advice.levels.size(); ++k) {
        const std::vector<int>& level = advice.levels[k];
        if (std::find(level.begin(), level.end(), drawn) != level.end()) {
            result.level = static_cast<int>(k) + 1;
            return result;
        }
    }
    result.level = -1; // the prediction left the drawn number out
    return result;
}

} // namespace

std::optional<LastResult> newestDrawnResult(const protocol::RecordReply& reply) {
    if (reply.entries.empty()) {
        return std::nullopt;
    }
    // Only the front entry is examined. When its committed text does not read back as a
    // recommendation for the reply's game, no result is given, even if older entries would read.
    const protocol::RecordEntry& entry = reply.entries.front();
    const std::optional<protocol::Advice> advice =
        protocol::readCanonicalRecommendationText(reply.game, entry.text);
    if (!advice) {
        return std::nullopt;
    }
    LastResult result{entry.period, {}, 0};
    for (int p = 0; p < protocol::gamePositions; ++p) {
        result.positions.push_back(positionResult(advice->positions[p], entry.numbers[p]));
        if (result.positions.back().level == 0) {
            ++result.selectedHits;
        }
    }
    return result;
}

namespace {

std::string pageOf(const std::string& title, const std::string& body) {
    return "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>\n<h3>" +
           title + "</h3>\n" + body + "\n</body></html>\n";
}

std::string hit(int number) {
    return "<b><font color=\"#ff0000\">" + std::to_string(number) + "</font></b>";
}

} // namespace

std::string drawnLastResultPage(const std::optional<LastResult>& result) {
    if (!result) {
        return pageOf("上期预测结果", "<p>暂无已开奖的预测。</p>");
    }
    const std::string title = "第" + result->period + "期预测结果";
    std::string drawn;
    std::string rows;
    // Each position adds its drawn number to the top line and adds a table row. The selected
    // number is shown red and bold on a level-0 hit, and the level column reads 等级N, 精选 or 未中 for
    // a level above 0, equal to 0, or -1.
    for (std::size_t p = 0; p < result->positions.size(); ++p) {
        const PositionResult& position = result->positions[p];
        if (!drawn.empty()) {
            drawn += ' ';
        }
        drawn += std::to_string(position.drawn);
        const std::string selected =
            position.level == 0 ? hit(position.selected) : std::to_string(position.selected);
        const std::string level = position.level > 0 ? "等级" + std::to_string(position.level)
                                  : position.level == 0 ? "精选"
                                                        : "未中";
        rows += "<tr><td>第" + std::to_string(p + 1) + "位</td><td>" +
                std::to_string(position.drawn) + "</td><td>" + selected + "</td><td>" + level +
                "</td></tr>\n";
    }
    std::string body = "<p>开奖号码：<b>" + drawn + "</b></p>\n";
    body += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
            "style=\"border-collapse:collapse;font-size:12px\">\n"
            "<tr><th>位</th><th>开奖</th><th>精选</th><th>命中</th></tr>\n" +
            rows + "</table>\n<p>精选号命中 " + std::to_string(result->selectedHits) + " 位。</p>";
    return pageOf(title, body);
}

} // namespace velmora
