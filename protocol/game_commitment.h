#pragma once
// The commitment to a game's recommendation: SHA-256 over
//   original:  PERIOD 0x0A LIBRARY 0x0A TEXT NONCE             (the original protocol's formula)
//   current:   "current" 0x0A PERIOD 0x0A LIBRARY 0x0A TEXT NONCE
// TEXT is the canonical recommendation text (recommendation_text.h), NONCE its 16 bytes. The
// original game keeps the first formula, so its digest is the same through either protocol;
// the game name in front keeps a current-game message from ever equalling an original one.
#include "protocol/game.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::protocol {

inline constexpr std::size_t commitmentNonceBytes = 16;
using CommitmentNonce = std::array<std::uint8_t, commitmentNonceBytes>;

std::string commitmentMessage(Game game, std::string_view period, int library,
                              std::string_view text, const CommitmentNonce& nonce);
// 64 lowercase hex digits.
std::string gameCommitmentDigest(Game game, std::string_view period, int library,
                                 std::string_view text, const CommitmentNonce& nonce);
// 32 hex digits (either case); nothing otherwise.
std::optional<CommitmentNonce> commitmentNonceFromHex(std::string_view hex);
bool isLowercaseDigest(std::string_view text);

} // namespace velmora::protocol
