/*
 * Checks reading the number at the start of a text and writing sums back. numericValue skips
 * leading spaces, reads a decimal number and ignores what follows, giving 0 when there is none.
 * integerValue drops the fraction and clamps to the long long range. formatGeneral13 writes 13
 * significant digits. Neither reading nor writing follows the LC_NUMERIC locale.
 */
#include "protocol/text_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

namespace velmora {
namespace {

TEST(TextNumber, ReadsTheNumberAtTheStart) {
    EXPECT_DOUBLE_EQ(numericValue("  12.5abc"), 12.5);
    EXPECT_DOUBLE_EQ(numericValue("-3e2x"), -300.0);
    EXPECT_DOUBLE_EQ(numericValue("+7"), 7.0);
    EXPECT_DOUBLE_EQ(numericValue(".5"), 0.5);
    EXPECT_DOUBLE_EQ(numericValue("5."), 5.0);
    // An "e" without exponent digits is left unread, so the value is 1.
    EXPECT_DOUBLE_EQ(numericValue("1e"), 1.0);
    EXPECT_DOUBLE_EQ(numericValue("abc"), 0.0);
    EXPECT_DOUBLE_EQ(numericValue(""), 0.0);
    EXPECT_DOUBLE_EQ(numericValue("-"), 0.0);
    // Hexadecimal is not read, so "0x1A" gives 0.
    EXPECT_DOUBLE_EQ(numericValue("0x1A"), 0.0);
    // Underflow reads as 0 and overflow as infinity.
    EXPECT_DOUBLE_EQ(numericValue("1e-999"), 0.0);
    EXPECT_EQ(numericValue("1e999"), std::numeric_limits<double>::infinity());
    // The fraction is dropped, so 12.9 gives 12.
    EXPECT_EQ(integerValue("12.9"), 12);
    EXPECT_EQ(integerValue(" -4x"), -4);
    EXPECT_EQ(integerValue("+"), 0);
    // Values past the range clamp to the largest or smallest long long.
    EXPECT_EQ(integerValue("99999999999999999999"), std::numeric_limits<long long>::max());
    EXPECT_EQ(integerValue("-9223372036854775808"), std::numeric_limits<long long>::min());
    EXPECT_FLOAT_EQ(versionValue("4.2"), 4.2f);
    EXPECT_GT(versionValue("4.3"), versionValue("4.2"));
}

TEST(TextNumber, FormatsSumsWithThirteenSignificantDigits) {
    // 0.1 + 0.2 is 0.30000000000000004, which rounds to 0.3 at 13 significant digits.
    EXPECT_EQ(formatGeneral13(0.1 + 0.2), "0.3");
    EXPECT_EQ(formatGeneral13(1234567.125), "1234567.125");
    EXPECT_EQ(formatGeneral13(12.0), "12");
    EXPECT_EQ(formatGeneral13(1e20), "1e+20");
    EXPECT_EQ(formatGeneral13(-0.5), "-0.5");
}

TEST(TextNumber, DecimalPointDoesNotFollowTheLocale) {
    // The locale name is copied before it changes and restored before any assertion, so later
    // tests run in the original locale.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // When no decimal-comma locale is installed, the check cannot be made and is skipped.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    }
    const double read = numericValue("1.5");
    const std::string written = formatGeneral13(2.25);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_DOUBLE_EQ(read, 1.5);
    EXPECT_EQ(written, "2.25");
}

} // namespace
} // namespace velmora
