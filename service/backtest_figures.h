#pragma once
// How both games' backtests print their figures: fixed decimals, rates as percentages.
#include <cstdio>
#include <string>

namespace velmora::service {

inline std::string fixedDecimals(double value, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

inline std::string percentText(double rate) {
    return fixedDecimals(rate * 100.0, 1) + "%";
}

} // namespace velmora::service
