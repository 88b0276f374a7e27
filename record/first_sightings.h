#pragma once
// When the client first saw each period drawn in a past-draw list. The record's draw times are
// checked against these sightings, so every past-draw fetch notes them, whether or not the window
// 预测战绩 has been built: a fetch costs no window.
#include "record/commitment_store.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

// The whole draws of a past-draw list (a period and its seven digits), in list order.
std::vector<std::pair<std::string, std::string>> wholeDraws(const std::vector<std::string>& periods,
                                                            const std::vector<std::string>& digits);

// The same for `game`: the current game's list writes its numbers separated by "," ("3,4,1,6,9,7,12"),
// and they are kept run together ("34169712") as its record writes them.
std::vector<std::pair<std::string, std::string>> wholeDraws(protocol::Game game,
                                                            const std::vector<std::string>& periods,
                                                            const std::vector<std::string>& digits);

// Notes the sightings in `store`; false when they could not be written (the record's times are
// then checked less, nothing else is lost).
[[nodiscard]] bool noteFirstSightings(CommitmentStore& store,
                                      const std::vector<std::string>& periods,
                                      const std::vector<std::string>& digits,
                                      std::int64_t seenAtUtc);

// The same through the store file at `path`, opened for the note and closed after it.
[[nodiscard]] bool noteFirstSightingsIn(const std::string& path,
                                        const std::vector<std::string>& periods,
                                        const std::vector<std::string>& digits,
                                        std::int64_t seenAtUtc);

// The same for the draws of `game`.
[[nodiscard]] bool noteFirstSightings(CommitmentStore& store, protocol::Game game,
                                      const std::vector<std::string>& periods,
                                      const std::vector<std::string>& digits,
                                      std::int64_t seenAtUtc);
[[nodiscard]] bool noteFirstSightingsIn(const std::string& path, protocol::Game game,
                                        const std::vector<std::string>& periods,
                                        const std::vector<std::string>& digits,
                                        std::int64_t seenAtUtc);

} // namespace velmora
