#pragma once
// The stored draw history. Dates order the draws; a period names one draw.
#include "service/database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::service {

struct Draw {
    std::string period;
    std::string date;   // YYYY-MM-DD
    std::string digits; // seven ASCII digits
    std::string note;
};

// Grows whenever draws are added, by this process or another, so cached answers can tell
// whether the history they were computed from is still current.
std::int64_t drawsGeneration(Connection& connection);
// On PostgreSQL also tells the other instances the new value when the transaction commits, on
// this channel.
void advanceDrawsGeneration(Connection& connection);
inline constexpr const char* drawsChangedChannel = "velmora_draws";

std::optional<Draw> latestDraw(Connection& connection);
std::optional<Draw> drawBefore(Connection& connection, const Draw& draw);
std::optional<Draw> drawByPeriod(Connection& connection, const std::string& period);
std::int64_t drawCount(Connection& connection);
// The draws of the `months` months that end with `newest` (newest included), newest first.
std::vector<Draw> libraryEndingWith(Connection& connection, const Draw& newest, int months);

enum class DrawInsert { inserted, alreadyPresent, conflicting };
DrawInsert insertDraw(Connection& connection, const Draw& draw, bool simulated);

} // namespace velmora::service
