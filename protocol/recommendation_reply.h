#pragma once
// What a recommendation reply says: the position records for the grid, the line of selected
// digits and the two combined lines.
#include "protocol/encoding.h"
#include "protocol/text_split.h"

#include <string_view>
#include <vector>

namespace velmora {

// The grid's data range: positions 1-7 (rows), grades 1-5 (columns).
inline constexpr int gridPositions = 7;
inline constexpr int gridGrades = 5;
// A combined label takes further groups while its text is at most this many GBK bytes.
inline constexpr std::size_t combinedLabelRoom = 12;

struct CombinedLines {
    Text first;
    Text second;
};

struct RecommendationReply {
    // Position records in reply order; record n (from 0) belongs to grid row n + 1 and its
    // field k (from 0) to column k + 1. Records and fields beyond the grid are kept: their
    // selected digits still count.
    std::vector<TextList> positions;
    // The first byte of each position record's first field, joined by single spaces.
    Text selectedLine;
    CombinedLines combined;

    // Without a selected line the recommendation failed.
    bool succeeded() const { return !selectedLine.empty(); }
};

// Places one combined record's groups: each group goes to the first line whose text is still
// within combinedLabelRoom bytes (the first group of a record replaces that line's text, later
// ones are appended after a space); when both lines are full the group is dropped.
void placeCombinedGroups(CombinedLines& lines, const TextList& groups);

// Reads a reply text (records separated by "|", fields by "*", combined groups by "&").
RecommendationReply parseRecommendationReply(std::string_view replyText);

} // namespace velmora
