#pragma once
// Numbers read from texts the way the program reads them everywhere.
#include <string>
#include <string_view>

namespace velmora {

// The decimal number at the start of the text after leading spaces (sign, digits, fraction,
// exponent); 0 when there is none.
double numericValue(std::string_view text);
// Sign and digits only, at the start after leading spaces; 0 when there is none.
long long integerValue(std::string_view text);
// A version text read as a single-precision number by its leading numeric part.
float versionValue(std::string_view text);
// The value of a hexadecimal digit of either case; -1 for any other character.
int hexDigitValue(char c);
// "%.13g" of a sum.
std::string formatGeneral13(double value);

} // namespace velmora
