#pragma once
// A commitment fixes a recommendation before its draw: the service publishes the SHA-256 of
// the message below with the recommendation and reveals the nonce only in the record, after the
// draw. Anyone who kept the digest can then check that the text was not changed.
//
// Message bytes, in order (docs/protocol.md):
//   period  (five ASCII digits, YYNNN)
//   0x0A
//   library (ASCII decimal, the library number in months, no leading zeros)
//   0x0A
//   text    (the whole recommendation text as sent: UTF-8, without the commitment record)
//   nonce   (16 bytes)
// Period and library hold no 0x0A and the nonce has a fixed length, so no two different
// (period, library, text, nonce) give the same message.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr std::size_t nonceBytes = 16;
inline constexpr std::size_t digestHexDigits = 64;
// The record that carries a commitment in a recommendation reply: this prefix, the digest in
// 64 lowercase hex digits, "," and the period it is for. It holds no "*" and no "&", so a
// reader of position and combined records passes it by.
inline constexpr std::string_view commitmentRecordPrefix = "c=";

using Nonce = std::array<std::uint8_t, nonceBytes>;

// 64 lowercase hex digits.
std::string commitmentDigest(std::string_view period, int library, std::string_view text,
                             const Nonce& nonce);

std::string toHex(const std::uint8_t* bytes, std::size_t count);
// Lowercase or uppercase hex of exactly nonceBytes bytes; nothing otherwise.
std::optional<Nonce> nonceFromHex(std::string_view hex);
bool isDigestHex(std::string_view text);
bool isPeriodText(std::string_view text);

struct CommitmentRecord {
    std::string digest; // 64 lowercase hex digits
    std::string period;
};

std::string commitmentRecordText(const CommitmentRecord& record);
// Reads one record of a reply; nothing when it is not a well-formed commitment record.
std::optional<CommitmentRecord> parseCommitmentRecord(std::string_view record);

} // namespace velmora
