/*
 * Builds and checks the pieces of a commitment: a lowercase hex SHA-256 digest over period,
 * library, text and nonce, decoding of a hex nonce, and the text form of a record. That form is
 * the prefix, then the digest, a comma and the period. parseCommitmentRecord accepts only that
 * form, with a valid digest and a valid period.
 */
#include "record/commitment.h"

#include "net/text_number.h"

#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>

namespace velmora {

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string commitmentDigest(std::string_view period, int library, std::string_view text,
                             const Nonce& nonce) {
    // The hashed bytes are the period, a newline, the library in decimal, a newline, the text,
    // then the raw nonce bytes with no separator. Period 12345 and library 3 start the message
    // with 12345, a newline, 3 and a newline. Changing this order changes every digest.
    std::string message;
    message.reserve(period.size() + text.size() + nonceBytes + 8);
    message.append(period);
    message += '\n';
    message += std::to_string(library);
    message += '\n';
    message.append(text);
    message.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(message.data(), message.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
        1) {
        throw std::runtime_error("SHA-256 is not available");
    }
    return toHex(digest.data(), length);
}

std::string toHex(const std::uint8_t* bytes, std::size_t count) {
    // The high half of each byte comes first, in lowercase: a byte 0xA5 becomes a5.
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 0x0F];
    }
    return hex;
}

std::optional<Nonce> nonceFromHex(std::string_view hex) {
    // Exactly two hex digits per nonce byte; any other length is refused before decoding.
    if (hex.size() != nonceBytes * 2) {
        return std::nullopt;
    }
    Nonce nonce{};
    for (std::size_t i = 0; i < nonceBytes; ++i) {
        const int high = hexDigitValue(hex[2 * i]);
        const int low = hexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        nonce[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return nonce;
}

bool isDigestHex(std::string_view text) {
    // Uppercase digits are refused, so only the form toHex writes is accepted.
    return text.size() == digestHexDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return isDigit(c) || (c >= 'a' && c <= 'f');
           });
}

bool isPeriodText(std::string_view text) {
    return text.size() == 5 && std::all_of(text.begin(), text.end(), isDigit);
}

std::string commitmentRecordText(const CommitmentRecord& record) {
    return std::string(commitmentRecordPrefix) + record.digest + "," + record.period;
}

std::optional<CommitmentRecord> parseCommitmentRecord(std::string_view record) {
    if (record.substr(0, commitmentRecordPrefix.size()) != commitmentRecordPrefix) {
        return std::nullopt;
    }
    record.remove_prefix(commitmentRecordPrefix.size());
    // The split is at the first comma. A second comma would end up in the period and fail the
    // five-digit test.
    const auto comma = record.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view digest = record.substr(0, comma);
    const std::string_view period = record.substr(comma + 1);
    if (!isDigestHex(digest) || !isPeriodText(period)) {
        return std::nullopt;
    }
    return CommitmentRecord{std::string(digest), std::string(period)};
}

} // namespace velmora
