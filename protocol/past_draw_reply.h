#pragma once
// The past draws of a number library: reading the reply and the texts the window shows.
#include "protocol/encoding.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The libraries on offer: 1 to 36 months of past draws.
inline constexpr int libraryCount = 36;

struct PastDraw {
    Text period;
    Text digits;              // seven ASCII digits, one per position
    std::optional<Text> note; // absent when the record has only period and digits
};

// Records separated by "|", fields by "*"; a record with fewer than two fields is no draw.
std::vector<PastDraw> parsePastDrawReply(std::string_view replyText);
// The reply the service writes: "period*digits*note" for each draw, "|" between them; a draw
// without a note gets an empty third field.
std::string pastDrawReplyText(const std::vector<PastDraw>& draws);

// "第" + period + "期  " + the seven digits separated by spaces, then two spaces and the note
// when there is one. A digits field shorter than seven bytes leaves the missing places empty.
Text pastDrawLine(const PastDraw& draw);
// "共有" + count + "期号码用于推算,往期号越多推算结果越精准".
Text libraryCountText(std::size_t drawCount);
// Item n (from 1) of the library selector: "使用注册" + n + "月号库数据推算".
Text libraryItemText(int months);

} // namespace velmora
