#pragma once
// Demo data for a fresh database: a synthetic draw history on the game's calendar for the last
// 36 months (each draw's note says it is simulated) and a demo member with a few rebates.
#include "service/database.h"

namespace velmora::service {

inline constexpr const char* demoAccount = "demo";
inline constexpr const char* demoPassword = "12345";
inline constexpr int demoMonths = 36;

// Seeds only what is empty: draws when there are none, the member when there are no members.
// Simulated draws are drawn on: days missed since the newest one are added at every start.
void seedDemo(Connection& connection, int defaultLibraryMonths);

} // namespace velmora::service
