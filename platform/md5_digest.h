#pragma once
// The MD5 digest (RFC 1321) that names the saved files. It only derives a stable file name;
// nothing depends on it for secrecy or integrity.
#include <string>
#include <string_view>

namespace velmora {

// The digest of `bytes` as 32 upper-case hexadecimal digits.
std::string md5UpperHex(std::string_view bytes);

} // namespace velmora
