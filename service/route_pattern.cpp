/*
 * Compiles a route pattern into segments, each holding a prefix, an optional group of class items,
 * and a suffix, and matches paths against it without backtracking. The constructor walks the
 * pattern once, building segments_ and the metrics name_. Any form it does not understand is
 * thrown through refuse as std::invalid_argument. match splits the path at slashes, compares fixed
 * text exactly and hands only the text between prefix and suffix to groupMatches, which runs the
 * items as a set of states.
 */
#include "service/route_pattern.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace velmora::service {

namespace {
[[noreturn]] void refuse(std::string_view pattern, const char* why) {
    throw std::invalid_argument("route pattern " + std::string(pattern) + ": " + why);
}

// Reads "[...]" at `at` (just past the "["); returns the set and leaves `at` past the "]".
std::bitset<256> readClass(std::string_view pattern, std::size_t& at) {
    std::bitset<256> set;
    // A leading ^ negates the class; the set is flipped only after every member is read.
    const bool negated = at < pattern.size() && pattern[at] == '^';
    if (negated) {
        ++at;
    }
    while (at < pattern.size() && pattern[at] != ']') {
        unsigned char first = static_cast<unsigned char>(pattern[at]);
        // A backslash takes the next character literally, so "\]" is a member rather than the
        // class's end.
        if (first == '\\' && at + 1 < pattern.size()) {
            first = static_cast<unsigned char>(pattern[++at]);
        }
        unsigned char last = first;
        // A dash makes a range only when something other than ] follows, so "[a-]" holds 'a' and
        // '-'.
        if (at + 2 < pattern.size() && pattern[at + 1] == '-' && pattern[at + 2] != ']') {
            last = static_cast<unsigned char>(pattern[at + 2]);
            at += 2;
        }
        if (last < first) {
            refuse(pattern, "a class range runs backwards");
        }
        // c is unsigned int, so a range ending at 255 stops at 256 instead of wrapping.
        for (unsigned c = first; c <= last; ++c) {
            set.set(c);
        }
        ++at;
    }
    if (at >= pattern.size()) {
        refuse(pattern, "a class is not closed");
    }
    ++at;
    if (negated) {
        set.flip();
    }
    // A group never reaches past its segment.
    set.reset('/');
    return set;
}

// One class of a group at `at`: "[...]", "\d", "\w" or "." (any character of the segment);
// leaves `at` past it.
std::bitset<256> readGroupClass(std::string_view pattern, std::size_t& at) {
    std::bitset<256> set;
    const auto addRange = [&set](unsigned char first, unsigned char last) {
        for (unsigned c = first; c <= last; ++c) {
            set.set(c);
        }
    };
    // The constructor calls this only while at is inside the pattern, so pattern[at] is readable.
    if (pattern[at] == '[') {
        ++at;
        return readClass(pattern, at);
    }
    if (pattern[at] == '.') {
        ++at;
        set.set();
    } else if (pattern.substr(at, 2) == "\\d") {
        at += 2;
        addRange('0', '9');
    } else if (pattern.substr(at, 2) == "\\w") {
        at += 2;
        addRange('0', '9');
        addRange('A', 'Z');
        addRange('a', 'z');
        set.set('_');
    } else {
        // Anything else, plain text inside the group included, is refused.
        refuse(pattern, "a group holds only character classes");
    }
    set.reset('/');
    return set;
}

bool isSpecial(char c) {
    // Unlike the router's fixed-path test, '.' counts here, so an unescaped dot outside a group is
    // refused, not read as text.
    return std::string_view("\\()[]{}*+?|^$.").find(c) != std::string_view::npos;
}
} // namespace

RoutePattern::RoutePattern(std::string_view pattern) {
    if (pattern.empty() || pattern.front() != '/') {
        refuse(pattern, "a path starts with /");
    }
    Segment segment;
    bool afterGroup = false;
    std::size_t at = 1;
    // name_ mirrors the pattern with escapes removed and each group written as "{}".
    name_.push_back('/');
    const auto text = [&](char c) {
        (afterGroup ? segment.suffix : segment.prefix) += c;
        name_ += c;
    };
    while (at < pattern.size()) {
        const char c = pattern[at];
        if (c == '/') {
            segments_.push_back(std::move(segment));
            segment = {};
            afterGroup = false;
            name_ += '/';
            ++at;
        } else if (c == '\\' && at + 1 < pattern.size() &&
                   !std::isalnum(static_cast<unsigned char>(pattern[at + 1]))) {
            // A backslash before a non-alphanumeric character makes that character text: "\." adds
            // a dot. "\d" outside a group falls through to isSpecial and is refused.
            text(pattern[at + 1]);
            at += 2;
        } else if (c == '(') {
            if (segment.hasGroup) {
                refuse(pattern, "one group per segment");
            }
            segment.hasGroup = true;
            ++at;
            while (at < pattern.size() && pattern[at] != ')') {
                ClassItem item;
                item.accepts = readGroupClass(pattern, at);
                if (at < pattern.size() &&
                    std::string_view("+*?").find(pattern[at]) != std::string_view::npos) {
                    // "+" sets repeats, "?" sets optional, "*" sets both. For example, "[0-9.]*"
                    // becomes one item that may repeat or be skipped.
                    item.repeats = pattern[at] != '?';
                    item.optional = pattern[at] != '+';
                    ++at;
                }
                segment.group.push_back(item);
            }
            if (at >= pattern.size() || segment.group.empty()) {
                refuse(pattern, "a group is not closed or empty");
            }
            ++at;
            afterGroup = true;
            name_ += "{}";
        } else if (isSpecial(c)) {
            refuse(pattern, "only text, classes and groups are understood");
        } else {
            text(c);
            ++at;
        }
    }
    // The last segment is pushed here, so a pattern ending in "/" gets an empty last segment that
    // matches only an empty last path segment.
    segments_.push_back(std::move(segment));
}

// The set of items reached so far, advanced one character at a time: linear in the text's
// length whatever the items, since no position is ever tried twice.
bool RoutePattern::groupMatches(const std::vector<ClassItem>& items, std::string_view text) {
    const std::size_t count = items.size();
    // states[i]: the first i items are done, the next one may begin (or, when it repeats, go on).
    std::vector<char> states(count + 1, 0), next(count + 1, 0);
    // An optional item reached at i also reaches i+1. The ascending loop crosses a run of optional
    // items in one pass.
    const auto close = [&](std::vector<char>& reached) {
        for (std::size_t i = 0; i < count; ++i) {
            if (reached[i] && items[i].optional) {
                reached[i + 1] = 1;
            }
        }
    };
    states[0] = 1;
    close(states);
    // After taking one character an item that repeats may take more: state i+1 then also
    // stands for "inside item i", tracked separately.
    std::vector<char> inside(count, 0), nextInside(count, 0);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        std::fill(next.begin(), next.end(), 0);
        std::fill(nextInside.begin(), nextInside.end(), 0);
        bool any = false;
        for (std::size_t i = 0; i < count; ++i) {
            // Item i takes the character if it may start there or is already inside a repeat. For
            // example, "[a-z]+[0-9]*" on "ab1": 'a' gives states {1,2} with item 0 inside; 'b'
            // stays there; '1' reaches state 2, so it matches.
            if ((states[i] || inside[i]) && items[i].accepts.test(c)) {
                next[i + 1] = 1;
                nextInside[i] = items[i].repeats;
                any = true;
            }
        }
        // No item took the character, so no later character can revive a state.
        if (!any) {
            return false;
        }
        close(next);
        states.swap(next);
        inside.swap(nextInside);
    }
    // Empty text matches only when close carried state 0 to the end, that is, when every item is
    // optional.
    return states[count] != 0;
}

std::optional<std::vector<std::string>> RoutePattern::match(std::string_view path) const {
    if (path.empty() || path.front() != '/') {
        return std::nullopt;
    }
    std::vector<std::string> groups;
    std::size_t at = 1;
    for (std::size_t index = 0; index < segments_.size(); ++index) {
        const std::size_t slash = path.find('/', at);
        const bool last = index + 1 == segments_.size();
        // The path must have exactly as many segments: a slash must follow every segment but the
        // last, and none may follow the last.
        if ((slash == std::string_view::npos) != last) {
            return std::nullopt;
        }
        const std::string_view text = path.substr(at, (last ? path.size() : slash) - at);
        const Segment& segment = segments_[index];
        if (!segment.hasGroup) {
            if (text != segment.prefix) {
                return std::nullopt;
            }
        } else {
            const std::size_t fixed = segment.prefix.size() + segment.suffix.size();
            // The size check keeps prefix and suffix from overlapping. For example, "ab" with
            // prefix "ab" and suffix "b" needs 3 bytes and fails.
            if (text.size() < fixed || text.substr(0, segment.prefix.size()) != segment.prefix ||
                text.substr(text.size() - segment.suffix.size()) != segment.suffix) {
                return std::nullopt;
            }
            const std::string_view inner = text.substr(segment.prefix.size(), text.size() - fixed);
            if (!groupMatches(segment.group, inner)) {
                return std::nullopt;
            }
            // The group text may be empty when all its items are optional; texts are collected in
            // segment order.
            groups.emplace_back(inner);
        }
        at = last ? path.size() : slash + 1;
    }
    return groups;
}

} // namespace velmora::service
