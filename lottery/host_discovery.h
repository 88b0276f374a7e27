#pragma once
// Host discovery: the service may name another host for the program's lottery requests.
#include "protocol/encoding.h"

#include <optional>
#include <string_view>

namespace velmora {

// True for a plain host name, IPv4 address or bracketed IPv6 address, optionally followed by
// ":" and a port from 1 to 65535, and nothing else. Anything that could add a path, a user,
// a query or another scheme to the base address is refused.
bool isPlainHost(std::string_view host);

// The base address a host-discovery reply asks for: "http://" + its first "*"-field when the
// reply has at least two fields and that field is a plain host; nothing otherwise.
std::optional<Text> discoveredSiteBase(std::string_view replyText);

} // namespace velmora
