#pragma once
// Amounts of money: fen (1/100 yuan) inside, yuan texts outside.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::service {

using Fen = std::int64_t;

// "12", "12.5", "12.50" -> fen; nothing for signs, more than two decimals or absurd sizes.
std::optional<Fen> parseYuan(std::string_view text);
// A whole number of yuan, digits only ("12"), at least 1; nothing otherwise.
std::optional<Fen> parseWholeYuan(std::string_view text);
// 1250 -> "12.5", 1200 -> "12", 0 -> "0": the shortest exact decimal text.
std::string formatYuan(Fen fen);

} // namespace velmora::service
