/*
 * Formats an event and its fields as one key=value line and writes it to standard error.
 * appendValue writes a value bare when needsQuotes finds nothing that could split or confuse the
 * line; otherwise it quotes and escapes the value. Keys are written as given.
 */
#include "service/event_log.h"

#include <unistd.h>

#include <cstdio>

namespace velmora::service {

namespace {
bool needsQuotes(std::string_view value) {
    // An empty value is quoted, so it appears as "" rather than a bare key=.
    if (value.empty()) {
        return true;
    }
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == ' ' || c == '"' || c == '=' || c == '\\') {
            return true;
        }
    }
    return false;
}

void appendValue(std::string& line, std::string_view value) {
    if (!needsQuotes(value)) {
        line += value;
        return;
    }
    line += '"';
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            line += '\\';
            line += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            // Four output characters plus the terminator: byte 0x1b becomes \x1b.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            line += escaped;
        } else {
            line += c;
        }
    }
    line += '"';
}
} // namespace

std::string formatEvent(std::string_view event, std::initializer_list<EventField> fields) {
    std::string line = "velmora-service event=";
    appendValue(line, event);
    for (const auto& [key, value] : fields) {
        line += ' ';
        line += key;
        line += '=';
        appendValue(line, value);
    }
    line += '\n';
    return line;
}

void logEvent(std::string_view event, std::initializer_list<EventField> fields) {
    // One write per line, so lines of several threads never interleave.
    const std::string line = formatEvent(event, fields);
    // A short or failed write is ignored.
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.data(), line.size());
}

} // namespace velmora::service
