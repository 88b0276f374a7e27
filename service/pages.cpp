/*
 * Builds the service's HTML pages as strings. page() wraps every body with the escaped title, used
 * both as the title and as the heading, and appends the fixed responsible-play notice. Stored
 * prediction replies are turned by readRecommendationReply into a grid of cells for each position:
 * cell 0 is the selected pick and cells 1 to 4 are the level groups. markHits and selectedHits
 * compare those cells with the drawn digit of each position. Data text goes through escapeHtml,
 * while the fragments from markHits are already escaped and are inserted as they are.
 */
#include "service/pages.h"

#include "service/recommendation.h"

namespace velmora::service {

namespace {
// Appended to every page by page() without escaping, since it is a fixed literal.
constexpr const char* responsiblePlay =
    "七星彩每期开奖相互独立、完全随机，任何推荐都不能提高中奖概率；本服务的推荐仅供娱乐参考，"
    "请理性购彩，量力而行。";

// The title is escaped but the body is not: callers pass ready HTML and must escape their own
// data.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>" +
           escapeHtml(title) +
           "</title></head>\n<body style=\"font-family:sans-serif;font-size:13px;margin:6px\">\n" +
           "<h3 style=\"color:#0088ff;margin:4px 0\">" + escapeHtml(title) + "</h3>\n" + body +
           "\n<p style=\"color:#808080;font-size:11px\">" + responsiblePlay +
           "</p>\n</body></html>\n";
}

const std::string hitStyle = "color:#ff0000;font-weight:bold";

// The digits of a prediction cell, each in red bold when it is the drawn digit.
std::string markHits(const std::string& cell, char drawn) {
    std::string html;
    for (const char c : cell) {
        // Compares one character at a time, so a cell "357" with drawn '5' marks only the 5. A
        // drawn '\0', used where no digit exists, marks nothing in a cell of digits.
        if (c == drawn) {
            html += "<span style=\"" + hitStyle + "\">" + escapeHtml(std::string(1, c)) + "</span>";
        } else {
            html += escapeHtml(std::string(1, c));
        }
    }
    return html;
}

// Counts positions whose selected cell starts with the drawn digit. Only the first character of
// each selected cell counts, and positions past the digits given are skipped. Example: selected
// picks 1, 2, 3 against digits "193" give 2.
int selectedHits(const PredictionCells& cells, const std::string& digits) {
    int hits = 0;
    for (std::size_t p = 0; p < positionCount && p < digits.size(); ++p) {
        if (!cells.cells[p][0].empty() && cells.cells[p][0][0] == digits[p]) {
            ++hits;
        }
    }
    return hits;
}

// Puts one space between characters, so "1234567" becomes "1 2 3 4 5 6 7"; an empty text stays
// empty.
std::string spacedDigits(const std::string& digits) {
    std::string text;
    for (const char c : digits) {
        if (!text.empty()) {
            text += ' ';
        }
        text += c;
    }
    return text;
}
} // namespace

// Replaces the five HTML-special characters with entities and copies every other byte, so UTF-8
// text passes through unchanged. The reserve is only a lower bound, since entities lengthen the
// text.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Fixed text with no data in it, so nothing is escaped.
std::string rebatePage() {
    return page("返利钱包说明", "<p>推荐好友注册成为会员后，好友为您带来的返利会记入您的返利钱包，"
                                "在软件的“领取现金红包”中可以查看每一笔返利。</p>\n"
                                "<p>提现规则：每次提现金额须为不少于1元的整数且不超过可用余额；"
                                "可提现到支付宝或储蓄卡，两者均填时优先提现到支付宝；"
                                "同一时间只能有一笔提现在处理中，一般3个工作日内到账。</p>");
}

std::string lastResultPage(const std::optional<Draw>& latest,
                           const std::optional<StoredPrediction>& prediction) {
    if (!latest) {
        return page("上期预测结果", "<p>暂无开奖数据。</p>");
    }
    // The period is put into the title unescaped here because page() escapes the title.
    const std::string title = "第" + latest->period + "期预测结果";
    std::string body = "<p>开奖号码：<b>" + escapeHtml(spacedDigits(latest->digits)) + "</b></p>\n";
    // A draw without a stored prediction shows only the drawn digits and a note.
    if (!prediction) {
        return page(title, body + "<p>本期没有保存的预测。</p>");
    }
    const PredictionCells cells = readRecommendationReply(prediction->reply);
    // The page is read in a view 240 pixels wide: each position takes two rows, the four level
    // groups on the second, kept on one line, so no group of digits is broken.
    body += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
            "style=\"border-collapse:collapse;font-size:12px\">\n"
            "<tr><th rowspan=\"2\">位</th><th>开奖</th><th>精选</th></tr>\n"
            "<tr><th colspan=\"2\">等级一至四</th></tr>\n";
    for (std::size_t p = 0; p < positionCount; ++p) {
        // If the draw has fewer digits than there are positions, the missing ones are '\0' and
        // match no prediction digit.
        const char drawn = p < latest->digits.size() ? latest->digits[p] : '\0';
        std::string levels;
        // Cells 1 to 4 are the four level groups, joined with " | " into the position's second
        // row.
        for (std::size_t k = 1; k < 5; ++k) {
            if (!levels.empty()) {
                levels += " | ";
            }
            levels += markHits(cells.cells[p][k], drawn);
        }
        body += "<tr><td rowspan=\"2\">第" + std::to_string(p + 1) + "位</td><td>" +
                escapeHtml(std::string(1, drawn)) + "</td><td>" +
                markHits(cells.cells[p][0], drawn) + "</td></tr>\n" +
                "<tr><td colspan=\"2\" style=\"white-space:nowrap\">" + levels + "</td></tr>\n";
    }
    // The summary line shows the selected hits, the library months and the base period, all taken
    // from the stored prediction.
    body += "</table>\n<p>精选号命中 " + std::to_string(selectedHits(cells, latest->digits)) +
            " 位（使用" + std::to_string(prediction->months) + "月号库，依据第" +
            escapeHtml(prediction->basedOnPeriod) + "期及以前的开奖）。</p>";
    return page(title, body);
}

// Writes one row per outcome, in the given order. A missing draw shows the not-drawn text and a
// dash in place of the hit count.
std::string predictionNewsPage(const std::vector<PredictionOutcome>& outcomes) {
    std::string body;
    if (outcomes.empty()) {
        body = "<p>暂无预测记录。</p>";
    } else {
        body = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
               "style=\"border-collapse:collapse\">\n"
               "<tr><th>期号</th><th>精选推荐</th><th>开奖号码</th><th>精选命中</th></tr>\n";
        for (const auto& outcome : outcomes) {
            const PredictionCells cells = readRecommendationReply(outcome.prediction.reply);
            std::string selected;
            for (std::size_t p = 0; p < positionCount; ++p) {
                // Without a draw every drawn digit is '\0', so nothing is marked.
                const char drawn = outcome.draw && p < outcome.draw->digits.size()
                                       ? outcome.draw->digits[p]
                                       : '\0';
                if (!selected.empty()) {
                    selected += ' ';
                }
                // Shows only the first character of each selected cell, which is what selectedHits
                // counts. substr on an empty cell yields an empty string.
                selected += markHits(cells.cells[p][0].substr(0, 1), drawn);
            }
            body +=
                "<tr><td>" + escapeHtml(outcome.prediction.targetPeriod) + "</td><td>" + selected +
                "</td><td>" +
                (outcome.draw ? escapeHtml(spacedDigits(outcome.draw->digits)) : "未开奖") +
                "</td><td>" +
                (outcome.draw ? std::to_string(selectedHits(cells, outcome.draw->digits)) + " 位"
                              : "-") +
                "</td></tr>\n";
        }
        body += "</table>";
    }
    return page("彩票预测结果", body);
}

// Shows only the name and the count; the caller does the counting.
std::string statisticsPage(const std::string& pageName, std::int64_t visits) {
    return page("访问统计",
                "<p>" + escapeHtml(pageName) + " 累计访问 " + std::to_string(visits) + " 次。</p>");
}

std::string downloadPage(const std::string& latestVersion) {
    return page("下载软件",
                "<p>最新版本：" + escapeHtml(latestVersion) + "。请向软件发行方索取安装包。</p>");
}

} // namespace velmora::service
