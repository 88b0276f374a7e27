/*
 * Builds the byte message a commitment covers and hashes it with SHA-256 into lowercase hex. It
 * also reads a nonce from hex and checks that a text has the shape of a digest.
 */
#include "protocol/game_commitment.h"

#include "protocol/text_number.h"

#include <openssl/sha.h>

namespace velmora::protocol {


std::string commitmentMessage(Game game, std::string_view period, int library,
                              std::string_view text, const CommitmentNonce& nonce) {
    std::string message;
    // Only the current game gets its name line in front, so original-game messages keep the older
    // layout.
    if (game == Game::current) {
        message += gameName(game);
        message += '\n';
    }
    message += period;
    message += '\n';
    message += std::to_string(library);
    message += '\n';
    // Text and nonce are joined with no separator. The nonce goes in as 16 raw bytes, which may
    // include zeros.
    message += text;
    message.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
    return message;
}

std::string gameCommitmentDigest(Game game, std::string_view period, int library,
                                 std::string_view text, const CommitmentNonce& nonce) {
    const std::string message = commitmentMessage(game, period, library, text, nonce);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest);
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : digest) {
        // High nibble first, so each byte becomes two characters and the digest becomes 64.
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

std::optional<CommitmentNonce> commitmentNonceFromHex(std::string_view hex) {
    if (hex.size() != 2 * commitmentNonceBytes) {
        return std::nullopt;
    }
    CommitmentNonce nonce{};
    for (std::size_t i = 0; i < nonce.size(); ++i) {
        const int high = hexDigitValue(hex[2 * i]);
        const int low = hexDigitValue(hex[2 * i + 1]);
        // One non-hex character rejects the whole nonce instead of leaving a partly filled one.
        // Example: "a0" gives 10 * 16 + 0 = 160.
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        nonce[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return nonce;
}

bool isLowercaseDigest(std::string_view text) {
    if (text.size() != 2 * SHA256_DIGEST_LENGTH) {
        return false;
    }
    for (const char c : text) {
        // Upper-case hex digits are rejected, matching the lowercase form gameCommitmentDigest
        // writes.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace velmora::protocol
