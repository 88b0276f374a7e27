// The canonical recommendation text reader (first byte: the game, even original, odd current):
// a text it accepts is canonical, so writing what it read gives back the very same bytes.
#include "fuzz/fuzz_support.h"
#include "protocol/recommendation_text.h"

using namespace velmora::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const Game game = data[0] % 2 == 0 ? Game::original : Game::current;
    const auto text = velmora::fuzz::bytesOf(data + 1, size - 1);
    const auto advice = readCanonicalRecommendationText(game, text);
    if (!advice) {
        return 0;
    }
    FUZZ_CHECK(canonicalRecommendationText(game, *advice) == text);
    for (int position = 0; position < gamePositions; ++position) {
        const auto& read = advice->positions[static_cast<std::size_t>(position)];
        FUZZ_CHECK(inRange(game, position, read.selected));
        for (const auto& level : read.levels) {
            for (const int number : level) {
                FUZZ_CHECK(inRange(game, position, number));
            }
        }
    }
    return 0;
}
