/*
 * Holds fixed protocol version 2 replies for the current game that the window tests serve from
 * their scripted service: the game list, past draws, a recommendation and a record. Each is a raw
 * string served as it stands, so a changed byte changes what the window shows.
 */
#pragma once
// Replies of protocol version 2 for the current game, byte for byte as docs/protocol.md gives the
// reference service's on its example results file.
#include <string_view>

namespace velmora::testing {

// Both games offer libraries 1 to 36, which fills the library selector with 36 entries.
constexpr std::string_view currentGames =
    R"({"protocol":2,"games":[{"game":"original","libraries":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36],"latest_period":"20100","next_period":"20101"},{"game":"current","libraries":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36],"latest_period":"25028","next_period":"25029"}]})";

// Three draws, newest first, listed by the window in that order.
constexpr std::string_view currentDraws =
    R"({"protocol":2,"game":"current","library":1,"draws":[{"period":"25028","date":"2025-03-16","numbers":[3,4,1,6,9,7,3]},{"period":"25027","date":"2025-03-14","numbers":[8,2,3,5,6,0,12]},{"period":"25026","date":"2025-03-11","numbers":[9,5,4,3,4,8,12]}]})";

// Seven positions: grid column 1 takes selected and columns 2 to 5 the four levels; the seventh
// position's numbers reach 14.
constexpr std::string_view currentRecommendation =
    R"({"protocol":2,"game":"current","library":1,"period":"25029","based_on_period":"25028","positions":[{"selected":3,"levels":[[8,9],[0,1],[2,4],[5,6,7]]},{"selected":4,"levels":[[2,5],[0,1],[3,6],[7,8,9]]},{"selected":1,"levels":[[3,4],[0,2],[5,6],[7,8,9]]},{"selected":6,"levels":[[5,3],[0,1],[2,4],[7,8,9]]},{"selected":9,"levels":[[6,4],[0,1],[2,3],[5,7,8]]},{"selected":7,"levels":[[0,8],[1,2],[3,4],[5,6,9]]},{"selected":12,"levels":[[3,0,1],[2,4,5],[6,7,8,9],[10,11,13,14]]}],"combined":[[3,4,1,6,9,7,12],[3,2,1,6,9,7,12],[3,4,1,5,9,7,12],[3,4,1,6,6,7,12]],"commitment":"2fc631c2d0df8d8cd2d38d195b7e450726a730603a246149762cf2cba1f9f3cb"})";

// After the draw of 25029.
constexpr std::string_view currentRecord =
    R"({"protocol":2,"game":"current","library":1,"count":1,"entries":[{"period":"25029","draw_time":"2025-03-18T20:30:00+08:00","text":"3*8 9*0 1*2 4*5 6 7|4*2 5*0 1*3 6*7 8 9|1*3 4*0 2*5 6*7 8 9|6*5 3*0 1*2 4*7 8 9|9*6 4*0 1*2 3*5 7 8|7*0 8*1 2*3 4*5 6 9|12*3 0 1*2 4 5*6 7 8 9*10 11 13 14|3,4,1,6,9,7,12&3,2,1,6,9,7,12&3,4,1,5,9,7,12&3,4,1,6,6,7,12","nonce":"5342500688192f146532601332e5864a","numbers":[0,1,2,3,4,5,14]}]})";

} // namespace velmora::testing
