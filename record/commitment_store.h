#pragma once
// The commitments this client received, each with the time it received it, in an SQLite file
// of the program's data folder (owner-only, WAL). A commitment received again keeps its first
// receive time.
#include "record/record_verification.h"

#include <cstdint>
#include <map>
#include <memory>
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
    // Every commitment of the library, by period.
    std::map<std::string, std::vector<KeptCommitment>> keptFor(int library) const;

private:
    explicit CommitmentStore(sqlite3* db) : m_db(db) {}
    sqlite3* m_db;
};

// Keeps the commitment records of a recommendation reply for `library`; false when one could
// not be written.
[[nodiscard]] bool keepCommitments(CommitmentStore& store, std::string_view replyText, int library,
                                   std::int64_t receivedAtUtc);

} // namespace velmora
