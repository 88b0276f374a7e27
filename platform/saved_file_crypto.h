#pragma once
// The password-keyed encryption of the saved-credentials file: AES-256-GCM under a key derived
// with PBKDF2-HMAC-SHA256 from the key setting and a random salt kept in the file.
//
// File layout: "VLMC" | version (1 byte, 1) | salt (16) | nonce (12) | ciphertext | tag (16).
// The first 33 bytes are authenticated as additional data, so a changed header fails too.
#include <string>
#include <string_view>

namespace velmora {

// The file's bytes for `plain`; empty only when the cipher could not run at all.
std::string encryptSavedFile(std::string_view plain, std::string_view password);
// The plain bytes, or empty when the bytes are not a file of ours, were written under another
// password or were changed in any way.
std::string decryptSavedFile(std::string_view file, std::string_view password);

} // namespace velmora
