/*
 * Sorts a recommendation reply's records into position records, which also build the
 * selected-digit line, and combined groups, which fill the two combined lines.
 */
#include "protocol/recommendation_reply.h"

namespace velmora {

void placeCombinedGroups(CombinedLines& lines, const TextList& groups) {
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // A line takes a group while its size is at most 12 bytes, so the group that tips it over
        // still joins. Example: an 11-byte first line takes "ab" and becomes 14 bytes, and later
        // groups go to the second line.
        Text* target = lines.first.size() <= combinedLabelRoom    ? &lines.first
                       : lines.second.size() <= combinedLabelRoom ? &lines.second
                                                                  : nullptr;
        if (target == nullptr) {
            continue;
        }
        *target = i == 0 ? groups[i] : *target + " " + groups[i];
    }
}

RecommendationReply parseRecommendationReply(std::string_view replyText) {
    RecommendationReply reply;
    for (const Text& record : splitText(replyText, '|')) {
        TextList fields = splitText(record, '*');
        // A record with two or more "*" fields is a position record; otherwise it is tried as
        // combined groups. A record that is neither is ignored.
        if (fields.size() >= 2) {
            if (!reply.selectedLine.empty()) {
                reply.selectedLine += ' ';
            }
            // Only the first byte is taken. An empty first field adds nothing, though the
            // separating space is still added when the line already has text.
            reply.selectedLine += fields.front().substr(0, 1);
            reply.positions.push_back(std::move(fields));
            continue;
        }
        const TextList groups = splitText(record, '&');
        if (groups.size() >= 2) {
            placeCombinedGroups(reply.combined, groups);
        }
    }
    return reply;
}

} // namespace velmora
