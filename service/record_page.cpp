/*
 * Builds the record page and the browser home page as plain HTML strings. recordPage stacks the
 * game and library navigation, then the chance section (figures from summarizeAgainstChance plus
 * the SVG chart), then the verification explanation and one page of entries, newest first, and
 * wraps the result with webPage. browserHomePage adds one summary line per game whose default
 * library has draws. Entry periods, digests, texts, nonces, dates and numbers go through
 * escapeHtml before entering the markup.
 */
#include "service/record_page.h"

#include "protocol/encoding.h"
#include "service/pages.h"
#include "service/record_chart.h"

#include <algorithm>
#include <cstdio>

namespace velmora::service {

namespace {
std::string percentText(std::int64_t part, std::int64_t whole) {
    char text[32];
    // Writes one decimal, and a zero whole gives 0.0% instead of dividing by zero; 7 of 70 gives
    // 10.0%.
    std::snprintf(text, sizeof text, "%.1f%%",
                  whole > 0 ? 100.0 * double(part) / double(whole) : 0.0);
    return text;
}

// The drawn numbers, each hit underlined in red and named for a reader. The current game's
// numbers are written apart, so "12" is not read as two digits.
std::string drawnNumbers(const RecordGame& game, const RecordEntry& entry) {
    // The extra "numbers" class marks games whose numbers are written apart.
    std::string html = game.numberSeparator.empty() ? "<span class=\"digits\">"
                                                    : "<span class=\"digits numbers\">";
    const std::vector<std::string>& numbers = entry.draw->numbers;
    for (std::size_t p = 0; p < numbers.size(); ++p) {
        const std::string number = escapeHtml(numbers[p]);
        // The bounds check leaves a number plain when hitPositions is shorter than the numbers.
        const bool hit = p < entry.hitPositions.size() && entry.hitPositions[p] == '1';
        html += p ? std::string(game.numberSeparator) : std::string();
        html += hit ? "<strong class=\"hit\">" + number + "</strong>" : number;
    }
    return html + "</span>";
}

std::string selectedNumbers(const RecordGame& game, const RecordEntry& entry) {
    std::string text;
    // Left unescaped here; entryItem escapes the joined text.
    for (std::size_t p = 0; p < entry.selected.size(); ++p) {
        text += (p ? std::string(game.numberSeparator) : std::string()) + entry.selected[p];
    }
    return text;
}

bool isOriginal(const RecordGame& game) {
    return game.game == protocol::Game::original;
}

// The chance of one position and of the seven, as the game's draw gives it.
std::string chanceExplanation(const RecordGame& game) {
    if (isOriginal(game)) {
        return "每个位置的开奖数字在0-9中均匀、独立，所以精选号每位的命中机会是 " +
               percentText(1, 10) + "。";
    }
    // For the current game the seven-position mean comes from meanSelectedChance instead of being
    // written into the text.
    char mean[32];
    std::snprintf(mean, sizeof mean, "%.1f%%", 100.0 * meanSelectedChance(game));
    return "前六位的开奖数字在0-9中、最后一位在0-14中均匀、独立地抽出，"
           "所以精选号前六位每位的命中机会是 " +
           percentText(1, 10) + "，最后一位是 " + percentText(1, 15) + "（1/15），七位平均 " +
           mean + "。";
}

std::string chanceLegend(const RecordGame& game) {
    if (isOriginal(game)) {
        return "10%";
    }
    char mean[32];
    std::snprintf(mean, sizeof mean, "%.1f%%", 100.0 * meanSelectedChance(game));
    return mean;
}

std::string chanceSection(const LibraryRecord& record) {
    const ChanceSummary summary = summarizeAgainstChance(record);
    std::string html = "<section aria-labelledby=\"against-chance\">\n"
                       "<h2 id=\"against-chance\">与偶然相比</h2>\n";
    // With no drawn entry there is nothing to compare, so the section carries only a placeholder
    // and no chart.
    if (summary.draws == 0) {
        return html + "<p>这个号库的预测还没有开奖，开奖后在这里与偶然相比。</p>\n</section>\n";
    }
    html += "<p class=\"figure\">已开奖 " + std::to_string(summary.draws) + " 期，精选号命中 " +
            std::to_string(summary.hits) + " 位（共 " + std::to_string(summary.trials) +
            " 位），命中率 <strong>" + percentText(summary.hits, summary.trials) +
            "</strong>。</p>\n<p>" + chanceExplanation(*record.game) + "只凭偶然，" +
            std::to_string(summary.trials) + " 位中命中的位数有95%的可能落在 " +
            std::to_string(summary.rangeLow) + " 至 " + std::to_string(summary.rangeHigh) +
            " 位之间（" + percentText(summary.rangeLow, summary.trials) + " 至 " +
            percentText(summary.rangeHigh, summary.trials) +
            (isOriginal(*record.game) ? "，按二项分布精确计算）。"
                                      : "，把各位置不同的机会逐一卷积，精确计算）。");
    // Both ends of [rangeLow, rangeHigh] count as inside the 95% range.
    if (summary.hits < summary.rangeLow || summary.hits > summary.rangeHigh) {
        html += "本号库的命中数落在这个区间之外。";
    } else {
        html += "本号库的命中数落在这个区间之内：推荐做到的，正是偶然做到的。";
    }
    // The legend's three keys name the chart's rate line, chance line and band.
    html += "</p>\n" + hitRateChart(record) +
            "<ul class=\"legend\"><li><span class=\"key rate\"></span>累计命中率</li>"
            "<li><span class=\"key chance\"></span>偶然（" +
            chanceLegend(*record.game) +
            "）</li>"
            "<li><span class=\"key band\"></span>偶然的95%区间</li></ul>\n</section>\n";
    return html;
}

// The described byte layout gains a leading prefix for the current game only; the rest of the
// explanation is shared.
std::string checkSection(const RecordGame& game) {
    return std::string("<section aria-labelledby=\"check-yourself\">\n"
                       "<h2 id=\"check-yourself\">自己验证</h2>\n"
                       "<p>每一期的推荐第一次发出时，服务就给出它的承诺摘要：对“") +
           (isOriginal(game) ? "" : "current 七个字母、换行、") +
           "期号、换行、号库月数、换行、"
           "推荐全文（UTF-8）、16字节随机数”这些字节求 "
           "SHA-256。开奖之后，这里公开推荐全文和随机数。"
           "展开任何一期的“自己验证”，复制那一行命令到终端运行，得到的摘要应与这一期的承诺摘要相同"
           "。"
           "随机数是二进制字节，所以命令用 Base64 传递全部字节，不用转义。</p>\n"
           "<p><strong>重新计算能证明的：</"
           "strong>公开的推荐全文就是当初承诺的那一份，开奖后没有改动。</p>\n"
           "<p><strong>重新计算不能证明的：</strong>“首次发出时间”是服务自己的时钟记下的说法。"
           "只有在开奖前就保存了摘要的人（会员的客户端、网页存档）才能证明这个摘要在开奖前已经存在"
           "。"
           "客户端的“预测战绩”正是这样核对的。</p>\n"
           "<p>下载全部记录：<a href=\"/record.csv\">CSV</a>、<a href=\"/record.json\">JSON</a>"
           "（各列的含义见协议文档）。</p>\n</section>\n";
}

// Marks the current game by address, so `current` must be an element of recordGames() itself, not
// a copy, or no link is marked.
std::string gameNav(const RecordGame& current) {
    std::string html = "<nav class=\"games\" aria-label=\"玩法\"><ul>";
    for (const RecordGame& game : recordGames()) {
        html += "<li><a href=\"/record?game=" + escapeHtml(game.id) + "\"" +
                (&game == &current ? " aria-current=\"page\"" : "") + ">" +
                escapeHtml(game.shortName) + "</a></li>";
    }
    return html + "</ul></nav>\n";
}

// Each library link goes to that library's first page.
std::string libraryNav(const RecordGame& game, const std::vector<int>& libraries, int current) {
    std::string html = "<nav class=\"libraries\" aria-label=\"号库\"><ul>";
    for (const int library : libraries) {
        html += "<li><a href=\"" + escapeHtml(recordAddress(game, library, 1)) + "\"" +
                (library == current ? " aria-current=\"page\"" : "") + ">" +
                std::to_string(library) + "月号库</a></li>";
    }
    return html + "</ul></nav>\n";
}

std::string pageNav(const LibraryRecord& record, int page) {
    const int pages = recordPageCount(record);
    // A single page needs no navigation, so nothing is emitted.
    if (pages <= 1) {
        return {};
    }
    std::string html = "<nav class=\"pages\" aria-label=\"分页\"><ul>";
    for (int p = 1; p <= pages; ++p) {
        html += "<li><a href=\"" + escapeHtml(recordAddress(*record.game, record.library, p)) +
                "\"" + (p == page ? " aria-current=\"page\"" : "") + ">第" + std::to_string(p) +
                "页</a></li>";
    }
    return html + "</ul></nav>\n";
}

std::string entryItem(const RecordGame& game, const RecordEntry& entry) {
    // The id lets a link point at one period's entry.
    std::string html = "<li id=\"p" + escapeHtml(entry.period) + "\">\n<h3>第" +
                       escapeHtml(entry.period) + "期</h3>\n<dl class=\"fields\">\n";
    html += "<dt>承诺摘要</dt><dd><code class=\"hash digest\">" + escapeHtml(entry.digest) +
            "</code></dd>\n";
    html += "<dt>首次发出</dt><dd>" + escapeHtml(entry.firstServedUtc) + " UTC" +
            (entry.servedAfterDraw ? "（晚于开奖：这一期不是事前的预测）" : "") + "</dd>\n";
    // Until the draw, only the digest and the first-served time are shown.
    if (!entry.draw) {
        return html + "<dt>状态</dt><dd class=\"pending\">未开奖：推荐全文和随机数开奖后公开</dd>\n"
                      "</dl>\n</li>\n";
    }
    html += "<dt>开奖号码</dt><dd>" + drawnNumbers(game, entry) + " （" +
            escapeHtml(entry.draw->date) + "）" +
            (entry.draw->simulated ? " <span class=\"tag\">演示数据</span>" : "") + "</dd>\n";
    html += std::string("<dt>精选号</dt><dd><span class=\"") +
            (isOriginal(game) ? "digits" : "digits numbers") + "\">" +
            escapeHtml(selectedNumbers(game, entry)) + "</span>，命中 " +
            std::to_string(entry.selectedHits) + " 位</dd>\n";
    html += "<dt>推荐全文</dt><dd><code class=\"hash text\">" + escapeHtml(entry.text) +
            "</code></dd>\n";
    html += "<dt>随机数</dt><dd><code class=\"hash nonce\">" + escapeHtml(entry.nonceHex) +
            "</code></dd>\n</dl>\n";
    // The bytes are passed as Base64 so the binary nonce survives a copy into a shell. Piping them
    // through base64 -d and sha256sum recomputes the digest the entry committed to.
    const std::string bytes = base64Encode(entry.hashedBytes());
    html += "<details><summary>自己验证这一期</summary>\n"
            "<p>被哈希的字节（Base64）：</p><pre class=\"bytes\">" +
            escapeHtml(bytes) +
            "</pre>\n<p>在终端运行这一行，输出应与承诺摘要相同：</p><pre class=\"command\">echo " +
            escapeHtml(bytes) + " | base64 -d | sha256sum</pre>\n</details>\n</li>\n";
    return html;
}
} // namespace

// Ceiling division with a minimum of one: 250 entries give (250 + 99) / 100 = 3 pages, and 0
// entries give 1.
int recordPageCount(const LibraryRecord& record) {
    const auto count = static_cast<int>(record.entries.size());
    return std::max(1, (count + recordEntriesPerPage - 1) / recordEntriesPerPage);
}

// Page 1 leaves out the page parameter, so each first page has a single address.
std::string recordAddress(const RecordGame& game, int library, int page) {
    std::string address =
        "/record?game=" + std::string(game.id) + "&library=" + std::to_string(library);
    return page > 1 ? address + "&page=" + std::to_string(page) : address;
}

std::string recordPage(const RecordPageView& view) {
    const LibraryRecord& record = *view.record;
    std::string main = "<h1>预测记录</h1>\n";
    // Any simulated draw in this library puts the demo notice at the top.
    if (record.demo) {
        main += "<p class=\"notice\"><strong>演示数据：</strong>这个服务运行在演示模式，"
                "下面的开奖号码是模拟生成的，不是官方开奖结果。</p>\n";
    }
    main += "<p>" + escapeHtml(record.game->name) +
            "：服务发出的每一份预测都在开奖前用承诺摘要固定下来。下面按号库列出全部预测，"
            "最新的在前；已开奖的公开推荐全文、随机数、开奖号码和命中，未开奖的只列出摘要。</p>\n";
    main += gameNav(*record.game);
    main += libraryNav(*record.game, view.libraries, record.library);
    main += chanceSection(record);
    main += checkSection(*record.game);
    main += "<section aria-labelledby=\"entries\">\n<h2 id=\"entries\">" +
            std::to_string(record.library) + "月号库的全部预测（共 " +
            std::to_string(record.entries.size()) + " 期）</h2>\n";
    main += pageNav(record, view.page);
    if (record.entries.empty()) {
        main += "<p>这个号库还没有预测。</p>\n";
    } else {
        main += "<ol class=\"entries\">\n";
        const auto count = static_cast<int>(record.entries.size());
        // Entries are held oldest first, so index count − 1 − i reads them newest first. With 250
        // entries, page 2 covers i from 100 to 199, which is entries 149 down to 50, and page 3
        // ends at entry 0. view.page must lie within recordPageCount, which the route checks.
        const int first = (view.page - 1) * recordEntriesPerPage;
        for (int i = first; i < std::min(count, first + recordEntriesPerPage); ++i) {
            main +=
                entryItem(*record.game, record.entries[static_cast<std::size_t>(count - 1 - i)]);
        }
        main += "</ol>\n";
    }
    // The page navigation appears both above and below the list.
    main += pageNav(record, view.page) + "</section>\n";
    return webPage("预测记录", main, view.links);
}

std::string browserHomePage(const std::vector<LibraryRecord>& records, const WebPageLinks& links) {
    std::string main =
        "<h1>Velmora七星彩荐号器</h1>\n<section aria-labelledby=\"what\">\n"
        "<h2 id=\"what\">这是什么</h2>\n"
        "<p>Velmora七星彩荐号器是一个桌面客户端和它的推荐服务。服务按号库中往期开奖号码的"
        "近期加权频率为七个位置的号码排序：越近的开奖权重越大（每往前一期权重乘以0.95），"
        "排第一的号码为精选号，其后依次为等级一至等级四。方法公开透明，"
        "同一号库总是得到同一推荐。</p>\n</section>\n"
        "<section aria-labelledby=\"chance\">\n<h2 id=\"chance\">开奖是偶然</h2>\n"
        "<p>七星彩每个位置的开奖号码都是均匀、独立地抽出的，与以往的开奖无关。"
        "旧七星彩（至20100期）七位都在0-9中，任何推荐的精选号每位命中的机会都是10%，"
        "七位平均每期命中0.7位；新七星彩（20101期起）前六位在0-9中、最后一位在0-14中，"
        "最后一位的机会是1/15（6.7%），七位平均每期命中0.67位。推荐不能改变这一点。</p>\n";
    // Skips records with no drawn entry, including the empty records of libraries with nothing
    // committed.
    for (const LibraryRecord& record : records) {
        if (record.drawnCount() == 0) {
            continue;
        }
        const ChanceSummary summary = summarizeAgainstChance(record);
        main += "<p>记录怎么说：" + escapeHtml(record.game->shortName) + "，" +
                std::to_string(record.library) + "月号库已开奖 " + std::to_string(summary.draws) +
                " 期，精选号命中率 " + percentText(summary.hits, summary.trials) + "；偶然为" +
                chanceLegend(*record.game) + "，95%区间 " +
                percentText(summary.rangeLow, summary.trials) + " 至 " +
                percentText(summary.rangeHigh, summary.trials) + "。" +
                (record.demo ? "（演示数据）" : "") + "</p>\n";
    }
    main += "<p><a href=\"/record\">查看全部预测记录，并自己验证每一期</a></p>\n</section>\n"
            "<section aria-labelledby=\"more\">\n<h2 id=\"more\">更多</h2>\n<ul>";
    // One link per game to its record, which opens on the default library.
    for (const RecordGame& game : recordGames()) {
        main += "<li><a href=\"/record?game=" + escapeHtml(game.id) + "\">" +
                escapeHtml(game.shortName) + "的预测记录与自己验证</a></li>";
    }
    main += "<li><a href=\"/news/80.html\">返利钱包规则</a></li>"
            "<li><a href=\"/soft/" +
            escapeHtml(links.appCode) + "/download.html\">下载软件</a></li></ul>\n</section>\n";
    return webPage("首页", main, links);
}

} // namespace velmora::service
