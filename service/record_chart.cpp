/*
 * Draws an SVG chart of a library's cumulative selected-digit hit rate against chance, with a 95%
 * band of what chance alone would give. samples thins the cumulative hit counts to at most 240
 * points and turns each into a rate and band limits per trial; summarizeAgainstChance gives the
 * totals for the whole record. hitRateChart scales the points into a fixed 480 by 260 view box,
 * draws the band, chance line, rate line, axes and labels, and returns an empty string when there
 * are no points. Both expect record.game to hold a game.
 */
#include "service/record_chart.h"

#include "service/binomial_band.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace velmora::service {

namespace {
// Drawing area inside a 480 x 260 view box; the SVG scales with the page (text stays legible
// on a 360-pixel phone).
constexpr double viewWidth = 480, viewHeight = 260;
// Margins leave a plot area of 418 by 210 units.
constexpr double left = 50, right = 12, top = 14, bottom = 36;
// More points than this are sampled evenly (the last one always kept).
constexpr std::size_t maxPoints = 240;

// One decimal keeps the coordinates short.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Rounds to a whole percent: 0.237 gives "24%".
std::string percent(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", rate * 100.0);
    return text;
}

// Chance as "10%" or, when not a whole percent, "9.5%".
std::string chancePercent(double rate) {
    const double value = rate * 100.0;
    // The tolerance treats floating error such as 0.1 * 100 as whole: 0.1 gives "10%", 0.095 gives
    // "9.5%".
    if (std::fabs(value - std::round(value)) < 1e-9) {
        return percent(rate);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", value);
    return text;
}

struct Point {
    std::int64_t draws;
    double rate, low, high;
};

// Points have rate and band limits per trial, where a trial is one position of one draw, so all
// three share one scale.
std::vector<Point> samples(const LibraryRecord& record) {
    const std::size_t count = record.cumulativeHits.size();
    // The step is count / 240 rounded up: 1000 hits give step 5 and 200 points; 241 give step 2
    // and 121 points, the last at index 240.
    const std::size_t step = std::max<std::size_t>(1, (count + maxPoints - 1) / maxPoints);
    std::vector<Point> points;
    for (std::size_t i = 0; i < count; i += step) {
        // The final stride is pulled onto the last index, so the newest cumulative rate is always
        // plotted.
        const std::size_t at = (i + step >= count) ? count - 1 : i;
        const auto draws = static_cast<std::int64_t>(at + 1);
        const std::int64_t trials = draws * protocol::gamePositions;
        const CountRange range = hitsRange95(selectedTrials(*record.game, draws));
        points.push_back({draws, double(record.cumulativeHits[at]) / double(trials),
                          double(range.low) / double(trials), double(range.high) / double(trials)});
        if (at == count - 1) {
            break;
        }
    }
    return points;
}
} // namespace

ChanceSummary summarizeAgainstChance(const LibraryRecord& record) {
    ChanceSummary summary;
    summary.draws = record.drawnCount();
    summary.trials = summary.draws * protocol::gamePositions;
    summary.hits = record.selectedHits();
    summary.chance = meanSelectedChance(*record.game);
    const CountRange range = hitsRange95(selectedTrials(*record.game, summary.draws));
    summary.rangeLow = range.low;
    summary.rangeHigh = range.high;
    return summary;
}

std::string hitRateChart(const LibraryRecord& record) {
    const std::vector<Point> points = samples(record);
    if (points.empty()) {
        return {};
    }
    const double chance = meanSelectedChance(*record.game);
    // Starting at twice the chance keeps the chance line at or below half the height.
    double highest = chance * 2;
    for (const Point& point : points) {
        highest = std::max({highest, point.rate, point.high});
    }
    // Ticks every 5% up to 30%, else every 10%; the top is the tick above the highest value.
    const double tickStep = highest <= 0.3 ? 0.05 : 0.1;
    // Example: a highest value of 0.23 gives step 0.05, ceil(4.6) = 5 ticks and yMax 0.25; the
    // small epsilon keeps an exact 0.3 from growing a seventh tick through floating error.
    const int ticks = std::max(1, static_cast<int>(std::ceil(highest / tickStep - 1e-9)));
    const double yMax = std::min(1.0, ticks * tickStep);
    const double xMax = double(points.back().draws);
    const double width = viewWidth - left - right, height = viewHeight - top - bottom;
    const auto x = [&](double draws) {
        // Draw 1 sits at the left edge and the last draw at the right; a single point has no span
        // and goes to the right edge.
        return left + (xMax > 1 ? (draws - 1) / (xMax - 1) : 1.0) * width;
    };
    // Rate 0 maps to the bottom (y 210) and yMax to the top (y 14).
    const auto y = [&](double rate) { return top + (1.0 - rate / yMax) * height; };

    std::string band, rate;
    for (const Point& point : points) {
        band += number(x(double(point.draws))) + "," + number(y(point.high)) + " ";
        rate += number(x(double(point.draws))) + "," + number(y(point.rate)) + " ";
    }
    // The lows are added in reverse after the highs, so the polygon runs along the top of the band
    // and back along its bottom.
    for (auto point = points.rbegin(); point != points.rend(); ++point) {
        band += number(x(double(point->draws))) + "," + number(y(point->low)) + " ";
    }
    const ChanceSummary summary = summarizeAgainstChance(record);
    std::string svg = "<svg class=\"chart\" viewBox=\"0 0 480 260\" role=\"img\" "
                      "aria-labelledby=\"chart-title chart-desc\" "
                      "xmlns=\"http://www.w3.org/2000/svg\">\n<title "
                      "id=\"chart-title\">精选号累计命中率与偶然相比</title>\n"
                      "<desc id=\"chart-desc\">已开奖 " +
                      std::to_string(summary.draws) + " 期，累计命中率 " +
                      percent(double(summary.hits) / double(summary.trials)) + "；偶然为 " +
                      chancePercent(summary.chance) + "，95% 区间 " +
                      percent(double(summary.rangeLow) / double(summary.trials)) + " 至 " +
                      percent(double(summary.rangeHigh) / double(summary.trials)) + "。</desc>\n";
    svg += "<polygon class=\"band\" points=\"" + band + "\"/>\n";
    svg += "<line class=\"chance\" x1=\"" + number(left) + "\" y1=\"" + number(y(chance)) +
           "\" x2=\"" + number(left + width) + "\" y2=\"" + number(y(chance)) + "\"/>\n";
    svg += "<polyline class=\"rate\" points=\"" + rate + "\"/>\n";
    svg += "<line class=\"axis\" x1=\"" + number(left) + "\" y1=\"" + number(top) + "\" x2=\"" +
           number(left) + "\" y2=\"" + number(top + height) + "\"/>\n";
    svg += "<line class=\"axis\" x1=\"" + number(left) + "\" y1=\"" + number(top + height) +
           "\" x2=\"" + number(left + width) + "\" y2=\"" + number(top + height) + "\"/>\n";
    // The epsilon keeps the yMax label despite the rounding in tick * tickStep.
    for (int tick = 0; tick * tickStep <= yMax + 1e-9; ++tick) {
        const double value = tick * tickStep;
        // Adding 4 moves the baseline down so each label sits roughly level with its tick.
        svg += "<text x=\"" + number(left - 6) + "\" y=\"" + number(y(value) + 4) +
               "\" text-anchor=\"end\">" + percent(value) + "</text>\n";
    }
    svg += "<text x=\"" + number(left) + "\" y=\"" + number(viewHeight - 12) +
           "\">1</text>\n<text x=\"" + number(left + width) + "\" y=\"" + number(viewHeight - 12) +
           "\" text-anchor=\"end\">已开奖 " + std::to_string(points.back().draws) +
           " 期</text>\n</svg>\n";
    return svg;
}

} // namespace velmora::service
