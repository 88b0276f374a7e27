/*
 * Formats and checks the hex digests, periods and "c=" reply records that carry a commitment, and
 * hands digest and nonce work to protocol/. parseCommitmentRecord accepts only what isDigestHex
 * and isPeriodText accept, so a parsed record always has a 64-digit lowercase digest and a
 * five-digit period.
 */
#include "protocol/commitment.h"

#include "protocol/game_commitment.h"
#include "protocol/text_number.h"

#include <algorithm>
#include <stdexcept>

namespace velmora {

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// The original game's formula, kept in one place with the current game's (protocol/).
std::string commitmentDigest(std::string_view period, int library, std::string_view text,
                             const Nonce& nonce) {
    return protocol::gameCommitmentDigest(protocol::Game::original, period, library, text, nonce);
}

std::string toHex(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // The high nibble comes first, so byte 0xA5 gives "a5".
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 0x0F];
    }
    return hex;
}

std::optional<Nonce> nonceFromHex(std::string_view hex) {
    return protocol::commitmentNonceFromHex(hex);
}

bool isDigestHex(std::string_view text) {
    // Only lowercase hex passes, the form commitmentDigest produces.
    return text.size() == digestHexDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return isDigit(c) || (c >= 'a' && c <= 'f');
           });
}

bool isPeriodText(std::string_view text) {
    return text.size() == 5 && std::all_of(text.begin(), text.end(), isDigit);
}

std::string commitmentRecordText(const CommitmentRecord& record) {
    // Nothing is checked here. A malformed digest or period gives text that parseCommitmentRecord
    // rejects.
    return std::string(commitmentRecordPrefix) + record.digest + "," + record.period;
}

std::optional<CommitmentRecord> parseCommitmentRecord(std::string_view record) {
    // substr clamps to the record's length, so a record shorter than the prefix simply fails this
    // comparison.
    if (record.substr(0, commitmentRecordPrefix.size()) != commitmentRecordPrefix) {
        return std::nullopt;
    }
    record.remove_prefix(commitmentRecordPrefix.size());
    const auto comma = record.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view digest = record.substr(0, comma);
    // Everything after the first comma is the period, so a second comma makes it fail
    // isPeriodText.
    const std::string_view period = record.substr(comma + 1);
    if (!isDigestHex(digest) || !isPeriodText(period)) {
        return std::nullopt;
    }
    return CommitmentRecord{std::string(digest), std::string(period)};
}

} // namespace velmora
