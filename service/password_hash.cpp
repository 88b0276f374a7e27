/*
 * Hashes and checks passwords with OpenSSL's PBKDF2-HMAC-SHA256. hashPassword draws a fresh random
 * salt and joins the scheme, iteration count, Base64 salt and Base64 hash with '$'. verifyPassword
 * parses those four fields back and recomputes the hash with the stored count and salt, so old
 * hashes keep their own count. Both throw when OpenSSL reports a failure.
 */
#include "service/password_hash.h"

#include "protocol/encoding.h"
#include "protocol/text_split.h"
#include "service/text_rules.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

namespace velmora::service {

namespace {
constexpr int defaultIterations = 100'000;
constexpr std::size_t saltBytes = 16;
constexpr std::size_t hashBytes = 32;
constexpr std::string_view scheme = "pbkdf2-sha256";

// Always returns 32 raw bytes. The lengths are cast to int because the OpenSSL call takes them
// that way.
std::string derive(std::string_view password, std::string_view salt, int iterations) {
    std::string out(hashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return out;
}

} // namespace

std::string hashPassword(std::string_view password) {
    std::string salt(saltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) !=
        1) {
        throw std::runtime_error("no random bytes for a salt");
    }
    return std::string(scheme) + "$" + std::to_string(defaultIterations) + "$" +
           base64Encode(salt) + "$" + base64Encode(derive(password, salt, defaultIterations));
}

bool verifyPassword(std::string_view password, std::string_view stored) {
    const auto parts = splitPieces(stored, '$', ByteEncoding::utf8);
    // Anything other than exactly four fields under this scheme name is a mismatch, not an error.
    if (parts.size() != 4 || parts[0] != scheme) {
        return false;
    }
    int iterations = 0;
    const auto [end, error] =
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // The whole count field must be digits and at least 1, so "100000x" and "0" are refused before
    // any derivation.
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || iterations < 1) {
        return false;
    }
    const std::string salt = base64Decode(parts[2]);
    const std::string expected = base64Decode(parts[3]);
    // A hash of any other length cannot have come from derive, so it fails before the costly
    // derivation.
    if (expected.size() != hashBytes) {
        return false;
    }
    const std::string actual = derive(password, salt, iterations);
    // Compares in a time that does not depend on where the bytes differ.
    return CRYPTO_memcmp(actual.data(), expected.data(), hashBytes) == 0;
}

} // namespace velmora::service
