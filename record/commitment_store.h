#pragma once
// The commitments this client received, each with the time it received it, in an SQLite file
// of the program's data folder (owner-only, WAL). A commitment received again keeps its first
// receive time.
#include "platform/write_failure.h"
#include "record/record_verification.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace velmora {

inline constexpr const char* commitmentFileName = "commitments.db";

class CommitmentStore {
public:
    // Opens or creates the file (and its folder, owner-only); null when it cannot be used.
    static std::unique_ptr<CommitmentStore> open(const std::string& path);
    CommitmentStore(const CommitmentStore&) = delete;
    CommitmentStore& operator=(const CommitmentStore&) = delete;
    ~CommitmentStore();

    [[nodiscard]] bool keep(const std::string& period, int library, const std::string& digest,
                            std::int64_t receivedAtUtc);
    // Where a damaged file found at opening was moved (a fresh store took its place).
    const std::optional<std::filesystem::path>& setAside() const { return m_setAside; }
    // How many commitments could not be written, and why the last one could not.
    int failedKeeps() const { return m_failedKeeps; }
    WriteFailure lastFailure() const { return m_lastFailure; }
    // Every commitment of the library, by period.
    std::map<std::string, std::vector<KeptCommitment>> keptFor(int library) const;

private:
    explicit CommitmentStore(sqlite3* db) : m_db(db) {}
    sqlite3* m_db;
    std::optional<std::filesystem::path> m_setAside;
    int m_failedKeeps = 0;
    WriteFailure m_lastFailure = WriteFailure::none;
};

// Keeps the commitment records of a recommendation reply for `library`; false when one could
// not be written.
[[nodiscard]] bool keepCommitments(CommitmentStore& store, std::string_view replyText, int library,
                                   std::int64_t receivedAtUtc);

} // namespace velmora
