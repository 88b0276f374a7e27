#pragma once
// One line per noteworthy event on standard error, in "key=value" form so that log tools can
// pick the fields apart: `velmora-service event=login_throttled address=10.0.0.7 ...`.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace velmora::service {

using EventField = std::pair<std::string_view, std::string>;

// Values holding spaces, quotes, "=" or control characters are quoted, with '"' and '\'
// escaped and control characters shown as \xHH, so one event is always one line.
std::string formatEvent(std::string_view event, std::initializer_list<EventField> fields);
void logEvent(std::string_view event, std::initializer_list<EventField> fields);

} // namespace velmora::service
