/*
 * Reads and writes the service's past-draw reply, which is made of "|" records with "*" fields,
 * and builds the GBK lines and labels the window shows for a library.
 */
#include "protocol/past_draw_reply.h"

#include "protocol/text_split.h"

#include <string>

namespace velmora {

std::vector<PastDraw> parsePastDrawReply(std::string_view replyText) {
    std::vector<PastDraw> draws;
    for (const Text& record : splitText(replyText, '|')) {
        TextList fields = splitText(record, '*');
        // Records with fewer than two fields are skipped silently.
        if (fields.size() < 2) {
            continue;
        }
        // Fields after the third are ignored.
        PastDraw draw{std::move(fields[0]), std::move(fields[1]), std::nullopt};
        if (fields.size() >= 3) {
            draw.note = std::move(fields[2]);
        }
        draws.push_back(std::move(draw));
    }
    return draws;
}

std::string pastDrawReplyText(const std::vector<PastDraw>& draws) {
    std::string reply;
    for (const PastDraw& draw : draws) {
        if (!reply.empty()) {
            reply += '|';
        }
        // An absent note is written as an empty third field.
        reply += draw.period + "*" + draw.digits + "*" + draw.note.value_or(Text());
    }
    return reply;
}

Text pastDrawLine(const PastDraw& draw) {
    // The UTF-8 literals are converted to GBK once, on the first call, and reused after that.
    static const Text periodOpen = utf8ToGbk("第");
    static const Text periodClose = utf8ToGbk("期  ");
    constexpr std::size_t positions = 7;
    Text line = periodOpen + draw.period + periodClose;
    for (std::size_t k = 0; k < positions; ++k) {
        if (k > 0) {
            line += ' ';
        }
        // Digits past the seventh are ignored, and missing ones leave empty places. Example:
        // digits "123" give "1 2 3" followed by four spaces.
        if (k < draw.digits.size()) {
            line += draw.digits[k];
        }
    }
    if (draw.note) {
        line += "  " + *draw.note;
    }
    return line;
}

Text libraryCountText(std::size_t drawCount) {
    static const Text opening = utf8ToGbk("共有");
    static const Text closing = utf8ToGbk("期号码用于推算,往期号越多推算结果越精准");
    return opening + std::to_string(drawCount) + closing;
}

Text libraryItemText(int months) {
    static const Text opening = utf8ToGbk("使用注册");
    static const Text closing = utf8ToGbk("月号库数据推算");
    return opening + std::to_string(months) + closing;
}

} // namespace velmora
