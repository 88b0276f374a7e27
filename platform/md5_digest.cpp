/*
 * Hashes the bytes with OpenSSL's one-shot EVP_Digest over MD5, then writes each digest byte as
 * two upper-case hexadecimal digits, high half first.
 */
#include "platform/md5_digest.h"

#include <openssl/evp.h>

namespace velmora {

std::string md5UpperHex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &digestLength, EVP_md5(), nullptr) != 1) {
        // A failed digest gives an empty name, never a partial one.
        return {};
    }
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(2 * digestLength);
    for (unsigned int i = 0; i < digestLength; ++i) {
        // Byte 0xA7 gives 'A' here and '7' below.
        hex += hexDigits[digest[i] >> 4];
        hex += hexDigits[digest[i] & 15];
    }
    return hex;
}

} // namespace velmora
