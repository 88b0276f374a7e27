#pragma once
// A damaged SQLite store of the member's (tickets.db, commitments.db) is moved aside, never
// deleted, so that the program can start a fresh one and the member can still hand the old one
// to someone who recovers it. Only a file SQLite calls damaged (SQLITE_CORRUPT, SQLITE_NOTADB)
// is moved: an I/O error or a file that cannot be written is not damage, and is left alone.
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

// Opens `file` when it is there and reads its schema. When SQLite calls it damaged, renames it
// and its -wal and -shm files to "<file>.damaged-YYYYMMDD-HHMMSS" (+ "-wal", "-shm", UTC time of
// `now`) and gives the new path of the main file; nothing otherwise.
std::optional<std::filesystem::path> setAsideIfDamaged(const std::filesystem::path& file,
                                                       std::time_t now = std::time(nullptr));

// The member's message (UTF-8): what happened, where the old file is, how to recover it.
std::string damagedStoreMessage(const std::string& what, const std::filesystem::path& movedTo);

} // namespace velmora
