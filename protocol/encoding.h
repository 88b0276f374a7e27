#pragma once
// Conversions at the boundary between the program's GBK texts and the service's UTF-8,
// plus Base64 and the percent coding of the settings files. All routines are pure,
// never throw and always return a value (possibly empty).
#include <string>
#include <string_view>

namespace velmora {

// Byte strings. A "text" is GBK bytes and ends at its first zero byte; "bytes" may hold zeros.
using Text = std::string;
using Bytes = std::string;

// The byte encoding of a text: the client speaks GBK, the service stores UTF-8.
enum class ByteEncoding { gbk, utf8 };

inline constexpr int codePageGbk = 936;
inline constexpr int codePageUtf8 = 65001;

// UTF-16LE code units as bytes, ending with one zero unit. Invalid input is substituted.
Bytes toUtf16(std::string_view text, int codePage);
// The UTF-16 form up to its zero unit, written in the code page; unmappable characters become "?".
Text fromUtf16(std::string_view utf16, int codePage);

Text gbkToUtf8(std::string_view gbk);
Text utf8ToGbk(std::string_view utf8);
// The text in UTF-8, from the given encoding, and back; UTF-8 stays as it is.
Text toUtf8(std::string_view text, ByteEncoding encoding);
Text fromUtf8(std::string_view utf8, ByteEncoding encoding);

Text base64Encode(std::string_view bytes);
Bytes base64Decode(std::string_view text);

Text percentEncode(std::string_view gbk);
Text percentDecode(std::string_view text);

// The text a byte string stands for: everything before its first zero byte.
Text textOf(std::string_view bytes);

} // namespace velmora
