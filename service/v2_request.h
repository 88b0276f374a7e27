#pragma once
// The query of a version-2 request, read strictly: only the parameters the request takes, each
// at most once, library and count in decimal without leading zeros.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmora::service {

struct V2Refusal {
    int status;
    std::string code;
    std::string message; // a sentence a member can read
};

struct V2Query {
    int library = 0;
    int count = 0;
};

inline constexpr int v2DefaultRecordCount = 100;
inline constexpr int v2MaxRecordCount = 1000;

// `target`: the request's path and query as sent. `takesCount`: the record request, whose
// optional "count" defaults to 100; every request requires "library".
std::variant<V2Query, V2Refusal> readV2Query(std::string_view target, bool takesCount);

} // namespace velmora::service
