#pragma once
// The service works in the protocol's draw calendar.
#include "protocol/draw_calendar.h"
#include "protocol/game.h"

namespace velmora::service {

using protocol::addDays;
using protocol::calendarPeriod;
using protocol::Date;
using protocol::dateFromDays;
using protocol::daysSinceEpoch;
using protocol::formatDate;
using protocol::isDrawDay;
using protocol::isPeriod;
using protocol::monthsBefore;
using protocol::nextDrawDay;
using protocol::nextPeriod;
using protocol::parseDate;
using protocol::today;

} // namespace velmora::service
