#pragma once
// The draw calendar: draws on Tuesday, Friday and Sunday, periods "YYNNN" (protocol/game.h's
// isPeriod) counted from 001 again every year.
#include <optional>
#include <string>
#include <string_view>

namespace velmora::protocol {

struct Date {
    int year = 1970;
    int month = 1;
    int day = 1;
    auto operator<=>(const Date&) const = default;
};

// "YYYY-MM-DD" with a real calendar day; nothing otherwise.
std::optional<Date> parseDate(std::string_view text);
std::string formatDate(const Date& date);
Date today();

long daysSinceEpoch(const Date& date);
Date dateFromDays(long days);
Date addDays(const Date& date, long days);
bool isDrawDay(const Date& date);
// The first draw day after `date`.
Date nextDrawDay(const Date& date);
// The same day `months` months earlier, clamped to the end of a shorter month.
Date monthsBefore(const Date& date, int months);

// The period of a draw day when every Tuesday, Friday and Sunday of its year had a draw.
std::string calendarPeriod(const Date& drawDay);
// The period that follows `latestPeriod`, drawn on `latestDate`: the next number in the same
// year, or 001 of the next year when the next draw day falls in it.
std::string nextPeriod(std::string_view latestPeriod, const Date& latestDate);

} // namespace velmora::protocol
