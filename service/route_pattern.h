#pragma once
// A route's path pattern, matched segment by segment in time linear in the path's length: no
// request ever reaches a backtracking regular expression. Patterns keep the regular-expression
// spelling of the route table, limited to what routes need: plain text ("\." for a dot), and in
// any segment at most one group "( ... )" of character classes ("[A-Za-z0-9_]", "[^/]", "\d",
// "\w", "." for any character but "/") each followed by "+", "*" or "?" (or nothing), with plain
// text before and after it in the segment:
//
//   /soft/([^/]+)/php/index\.php          /soft/([^/]+)/([A-Za-z0-9_]+[0-9.]*)\.html
//
// A pattern outside that form is refused when the route is added (std::invalid_argument).
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::service {

class RoutePattern {
public:
    explicit RoutePattern(std::string_view pattern);

    // The pattern as the metrics name it: every group shown as "{}".
    const std::string& name() const { return name_; }

    // The groups' texts in order when `path` matches as a whole, nothing otherwise.
    std::optional<std::vector<std::string>> match(std::string_view path) const;

private:
    struct ClassItem {
        std::bitset<256> accepts;
        bool repeats = false;  // "+" or "*"
        bool optional = false; // "*" or "?"
    };
    struct Segment {
        std::string prefix;
        bool hasGroup = false;
        std::vector<ClassItem> group;
        std::string suffix;
    };
    static bool groupMatches(const std::vector<ClassItem>& items, std::string_view text);

    std::vector<Segment> segments_;
    std::string name_;
};

} // namespace velmora::service
