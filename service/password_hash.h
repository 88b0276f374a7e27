#pragma once
// Salted PBKDF2-HMAC-SHA256 password hashes, stored as "pbkdf2-sha256$ITERATIONS$SALT$HASH"
// (salt and hash in Base64) so the work factor can be raised without breaking old hashes.
#include <string>
#include <string_view>

namespace velmora::service {

std::string hashPassword(std::string_view password);
bool verifyPassword(std::string_view password, std::string_view stored);

} // namespace velmora::service
