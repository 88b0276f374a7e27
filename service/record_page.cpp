#include "service/record_page.h"

#include "net/encoding.h"
#include "service/pages.h"
#include "service/recommendation.h"
#include "service/record_chart.h"

#include <algorithm>
#include <cstdio>

namespace velmora::service {

namespace {
std::string percentText(std::int64_t part, std::int64_t whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%",
                  whole > 0 ? 100.0 * double(part) / double(whole) : 0.0);
    return text;
}

// "3 of 7 positions" and the drawn digits, each hit underlined in red and named for a reader.
std::string drawnDigits(const RecordEntry& entry) {
    std::string html = "<span class=\"digits\">";
    for (std::size_t p = 0; p < entry.draw->digits.size(); ++p) {
        const std::string digit = escapeHtml(entry.draw->digits.substr(p, 1));
        const bool hit = p < entry.hitPositions.size() && entry.hitPositions[p] == '1';
        html += hit ? "<strong class=\"hit\">" + digit + "</strong>" : digit;
    }
    return html + "</span>";
}

// The first digit of each position record: the selected digits.
std::string selectedDigits(const RecordEntry& entry) {
    const PredictionCells cells = readRecommendationReply(entry.text);
    std::string digits;
    for (const auto& position : cells.cells) {
        digits += position[0].empty() ? "-" : position[0].substr(0, 1);
    }
    return digits;
}

std::string chanceSection(const LibraryRecord& record) {
    const ChanceSummary summary = summarizeAgainstChance(record);
    std::string html = "<section aria-labelledby=\"against-chance\">\n"
                       "<h2 id=\"against-chance\">与偶然相比</h2>\n";
    if (summary.draws == 0) {
        return html + "<p>这个号库的预测还没有开奖，开奖后在这里与偶然相比。</p>\n</section>\n";
    }
    html += "<p class=\"figure\">已开奖 " + std::to_string(summary.draws) + " 期，精选号命中 " +
            std::to_string(summary.hits) + " 位（共 " + std::to_string(summary.trials) +
            " 位），命中率 <strong>" + percentText(summary.hits, summary.trials) +
            "</strong>。</p>\n<p>每个位置的开奖数字在0-9中均匀、独立，所以精选号每位的命中机会是 " +
            percentText(1, 10) + "。只凭偶然，" + std::to_string(summary.trials) +
            " 位中命中的位数有95%的可能落在 " + std::to_string(summary.rangeLow) + " 至 " +
            std::to_string(summary.rangeHigh) + " 位之间（" +
            percentText(summary.rangeLow, summary.trials) + " 至 " +
            percentText(summary.rangeHigh, summary.trials) + "，按二项分布精确计算）。";
    if (summary.hits < summary.rangeLow || summary.hits > summary.rangeHigh) {
        html += "本号库的命中数落在这个区间之外。";
    } else {
        html += "本号库的命中数落在这个区间之内：推荐做到的，正是偶然做到的。";
    }
    html += "</p>\n" + hitRateChart(record) +
            "<ul class=\"legend\"><li><span class=\"key rate\"></span>累计命中率</li>"
            "<li><span class=\"key chance\"></span>偶然（10%）</li>"
            "<li><span class=\"key band\"></span>偶然的95%区间</li></ul>\n</section>\n";
    return html;
}

std::string checkSection() {
    return "<section aria-labelledby=\"check-yourself\">\n"
           "<h2 id=\"check-yourself\">自己验证</h2>\n"
           "<p>每一期的推荐第一次发出时，服务就给出它的承诺摘要：对“期号、换行、号库月数、换行、"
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

std::string entryItem(const RecordEntry& entry) {
    std::string html = "<li id=\"p" + escapeHtml(entry.period) + "\">\n<h3>第" +
                       escapeHtml(entry.period) + "期</h3>\n<dl class=\"fields\">\n";
    html += "<dt>承诺摘要</dt><dd><code class=\"hash digest\">" + escapeHtml(entry.digest) +
            "</code></dd>\n";
    html += "<dt>首次发出</dt><dd>" + escapeHtml(entry.firstServedUtc) + " UTC" +
            (entry.servedAfterDraw ? "（晚于开奖：这一期不是事前的预测）" : "") + "</dd>\n";
    if (!entry.draw) {
        return html + "<dt>状态</dt><dd class=\"pending\">未开奖：推荐全文和随机数开奖后公开</dd>\n"
                      "</dl>\n</li>\n";
    }
    html += "<dt>开奖号码</dt><dd>" + drawnDigits(entry) + " （" + escapeHtml(entry.draw->date) +
            "）" + (entry.draw->simulated ? " <span class=\"tag\">演示数据</span>" : "") +
            "</dd>\n";
    html += "<dt>精选号</dt><dd><span class=\"digits\">" + escapeHtml(selectedDigits(entry)) +
            "</span>，命中 " + std::to_string(entry.selectedHits) + " 位</dd>\n";
    html += "<dt>推荐全文</dt><dd><code class=\"hash text\">" + escapeHtml(entry.text) +
            "</code></dd>\n";
    html += "<dt>随机数</dt><dd><code class=\"hash nonce\">" + escapeHtml(entry.nonceHex) +
            "</code></dd>\n</dl>\n";
    const std::string bytes = base64Encode(entry.hashedBytes());
    html += "<details><summary>自己验证这一期</summary>\n"
            "<p>被哈希的字节（Base64）：</p><pre class=\"bytes\">" +
            escapeHtml(bytes) +
            "</pre>\n<p>在终端运行这一行，输出应与承诺摘要相同：</p><pre class=\"command\">echo " +
            escapeHtml(bytes) + " | base64 -d | sha256sum</pre>\n</details>\n</li>\n";
    return html;
}
} // namespace

int recordPageCount(const LibraryRecord& record) {
    const auto count = static_cast<int>(record.entries.size());
    return std::max(1, (count + recordEntriesPerPage - 1) / recordEntriesPerPage);
}

std::string recordAddress(const RecordGame& game, int library, int page) {
    std::string address =
        "/record?game=" + std::string(game.id) + "&library=" + std::to_string(library);
    return page > 1 ? address + "&page=" + std::to_string(page) : address;
}

std::string recordPage(const RecordPageView& view) {
    const LibraryRecord& record = *view.record;
    std::string main = "<h1>预测记录</h1>\n";
    if (record.demo) {
        main += "<p class=\"notice\"><strong>演示数据：</strong>这个服务运行在演示模式，"
                "下面的开奖号码是模拟生成的，不是官方开奖结果。</p>\n";
    }
    main += "<p>" + escapeHtml(record.game->name) +
            "：服务发出的每一份预测都在开奖前用承诺摘要固定下来。下面按号库列出全部预测，"
            "最新的在前；已开奖的公开推荐全文、随机数、开奖号码和命中，未开奖的只列出摘要。</p>\n";
    main += libraryNav(*record.game, view.libraries, record.library);
    main += chanceSection(record);
    main += checkSection();
    main += "<section aria-labelledby=\"entries\">\n<h2 id=\"entries\">" +
            std::to_string(record.library) + "月号库的全部预测（共 " +
            std::to_string(record.entries.size()) + " 期）</h2>\n";
    main += pageNav(record, view.page);
    if (record.entries.empty()) {
        main += "<p>这个号库还没有预测。</p>\n";
    } else {
        main += "<ol class=\"entries\">\n";
        const auto count = static_cast<int>(record.entries.size());
        const int first = (view.page - 1) * recordEntriesPerPage;
        for (int i = first; i < std::min(count, first + recordEntriesPerPage); ++i) {
            main += entryItem(record.entries[static_cast<std::size_t>(count - 1 - i)]);
        }
        main += "</ol>\n";
    }
    main += pageNav(record, view.page) + "</section>\n";
    return webPage("预测记录", main, view.links);
}

std::string browserHomePage(const LibraryRecord* record, const WebPageLinks& links) {
    std::string main =
        "<h1>Velmora七星彩荐号器</h1>\n<section aria-labelledby=\"what\">\n"
        "<h2 id=\"what\">这是什么</h2>\n"
        "<p>Velmora七星彩荐号器是一个桌面客户端和它的推荐服务。服务按号库中往期开奖号码的"
        "近期加权频率为七个位置的数字排序：越近的开奖权重越大（每往前一期权重乘以0.95），"
        "排第一的数字为精选号，其后依次为等级一至等级四。方法公开透明，"
        "同一号库总是得到同一推荐。</p>\n</section>\n"
        "<section aria-labelledby=\"chance\">\n<h2 id=\"chance\">开奖是偶然</h2>\n"
        "<p>七星彩每个位置的开奖数字在0-9中均匀、独立地抽出，与以往的开奖无关。"
        "所以任何推荐的精选号每位命中的机会都是10%，七位平均每期命中0.7位；"
        "推荐不能改变这一点。</p>\n";
    if (record && record->drawnCount() > 0) {
        const ChanceSummary summary = summarizeAgainstChance(*record);
        main += "<p>记录怎么说：" + std::to_string(record->library) + "月号库已开奖 " +
                std::to_string(summary.draws) + " 期，精选号命中率 " +
                percentText(summary.hits, summary.trials) + "；偶然为10%，95%区间 " +
                percentText(summary.rangeLow, summary.trials) + " 至 " +
                percentText(summary.rangeHigh, summary.trials) + "。" +
                (record->demo ? "（演示数据）" : "") + "</p>\n";
    }
    main += "<p><a href=\"/record\">查看全部预测记录，并自己验证每一期</a></p>\n</section>\n"
            "<section aria-labelledby=\"more\">\n<h2 id=\"more\">更多</h2>\n<ul>"
            "<li><a href=\"/record\">预测记录与自己验证</a></li>"
            "<li><a href=\"/news/80.html\">返利钱包规则</a></li>"
            "<li><a href=\"/soft/" +
            escapeHtml(links.appCode) + "/download.html\">下载软件</a></li></ul>\n</section>\n";
    return webPage("首页", main, links);
}

} // namespace velmora::service
