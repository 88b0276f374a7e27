#pragma once
// A small fixed history for the trend tests, as the service lists it: newest first.
//
//   oldest  25001  1 2 3 4 5 6 7
//           25002  1 0 0 0 0 0 0
//           25003  1 1 1 1 1 1 1
//           25004  9 2 3 4 5 6 7
//   newest  25005  1 2 3 4 5 6 0
#include "protocol/encoding.h"

#include <vector>

namespace velmora::testing {

inline const std::vector<Text> historyPeriods{"25005", "25004", "25003", "25002", "25001"};
inline const std::vector<Text> historyDigits{"1234560", "9234567", "1111111", "1000000", "1234567"};

} // namespace velmora::testing
