#pragma once
// Whole-file reading and writing for the member's small saved files, which are owner-only.
// The Windows attribute steps of these files map to permission bits here: "normal" is
// owner read-write (0600) and "read-only" is owner read-only (0400); hidden and system have
// no counterpart.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

bool fileExists(const std::filesystem::path& path);
// The whole content, or nothing when the file cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// Both ignore failures (a missing file included); the caller goes on either way.
void setFileAttributesNormal(const std::filesystem::path& path);
void setFileAttributesReadOnly(const std::filesystem::path& path);

// Replaces the file's content as a whole (an owner-only file renamed over it), or leaves the
// earlier file as it was. False when it failed, errno saying why.
bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes);

// Creates the folder and any missing folder above it, each owner-only (0700); a folder that
// exists is left as it is. False when the folder is not there afterwards.
bool makeOwnerOnlyFolder(const std::filesystem::path& folder);

// Attributes to normal, write, attributes to read-only. False when the write failed, errno
// saying why.
bool saveReadOnlyFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace velmora
