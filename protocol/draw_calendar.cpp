/*
 * Does Gregorian date arithmetic through day counts since 1970-01-01 and builds the draw schedule
 * on top of it. The weekday comes from the day count, and draw days are Sundays, Tuesdays and
 * Fridays. A period is either counted from the calendar or stepped on from the latest known
 * period.
 */
#include "protocol/draw_calendar.h"

#include "protocol/game.h"

#include <algorithm>
#include <charconv>
#include <ctime>

namespace velmora::protocol {

namespace {
bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

std::optional<int> number(std::string_view digits) {
    int value = 0;
    // Only ASCII digits pass, so a sign, a space or an empty field yields nothing.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

std::string twoDigits(int value) {
    // Keeps only the last two digits of a non-negative value: 7 gives "07" and 2024 gives "24".
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
           static_cast<char>('0' + value % 10);
}

std::string threeDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 100 % 10)) + twoDigits(value % 100);
}

// 0 = Sunday ... 6 = Saturday; 1970-01-01 was a Thursday.
int weekday(const Date& date) {
    const long days = daysSinceEpoch(date);
    // days % 7 is negative before 1970, so 7 is added before the Thursday offset of 4. Day -1
    // (1969-12-31) gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}
} // namespace

std::optional<Date> parseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const auto year = number(text.substr(0, 4));
    const auto month = number(text.substr(5, 2));
    const auto day = number(text.substr(8, 2));
    // The day is checked against its own month and year, so "2023-02-29" is rejected and
    // "2024-02-29" is accepted.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 ||
        *day > daysInMonth(*year, *month)) {
        return std::nullopt;
    }
    return Date{*year, *month, *day};
}

std::string formatDate(const Date& date) {
    return std::to_string(date.year) + "-" + twoDigits(date.month) + "-" + twoDigits(date.day);
}

Date today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Uses local time, not UTC, so the day changes at local midnight. localtime_r is the reentrant
    // POSIX form.
    localtime_r(&now, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Howard Hinnant's days-from-civil algorithm.
long daysSinceEpoch(const Date& date) {
    // Counting from March puts the leap day last in the year. Eras are 400-year cycles of 146097
    // days, and 719468 is the count from 0000-03-01 to 1970-01-01, so 1970-01-01 gives 0.
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    const long dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

Date dateFromDays(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return Date{year, month, day};
}

Date addDays(const Date& date, long days) {
    return dateFromDays(daysSinceEpoch(date) + days);
}

bool isDrawDay(const Date& date) {
    const int day = weekday(date);
    // 0 is Sunday, 2 is Tuesday and 5 is Friday. The longest gap, Tuesday to Friday, is three
    // days, so nextDrawDay loops at most three times.
    return day == 0 || day == 2 || day == 5;
}

Date nextDrawDay(const Date& date) {
    Date next = addDays(date, 1);
    while (!isDrawDay(next)) {
        next = addDays(next, 1);
    }
    return next;
}

Date monthsBefore(const Date& date, int months) {
    // Example: 2024-03-31 less one month gives year 2024 and month 2, and the day clamps to 29.
    int totalMonths = date.year * 12 + (date.month - 1) - months;
    const int year = totalMonths / 12;
    const int month = totalMonths % 12 + 1;
    return Date{year, month, std::min(date.day, daysInMonth(year, month))};
}

std::string calendarPeriod(const Date& drawDay) {
    int index = 0;
    // Counts the draw days from 1 January through drawDay itself. 2023-01-01 was a Sunday, so it
    // is "23001", and 2023-01-03 is "23002".
    for (Date day{drawDay.year, 1, 1}; day <= drawDay; day = addDays(day, 1)) {
        if (isDrawDay(day)) {
            ++index;
        }
    }
    return twoDigits(drawDay.year % 100) + threeDigits(index);
}

std::string nextPeriod(std::string_view latestPeriod, const Date& latestDate) {
    const Date next = nextDrawDay(latestDate);
    if (!isPeriod(latestPeriod)) {
        return calendarPeriod(next);
    }
    // The number restarts when the next draw falls in a new year, whatever latestPeriod said.
    if (next.year != latestDate.year) {
        return twoDigits(next.year % 100) + "001";
    }
    int within = 0;
    std::from_chars(latestPeriod.data() + 2, latestPeriod.data() + 5, within);
    // Keeps latestPeriod's two-digit year and adds one to its last three digits: "24150" gives
    // "24151".
    return std::string(latestPeriod.substr(0, 2)) + threeDigits(within + 1);
}

} // namespace velmora::protocol
