#pragma once
// The commitments this client received, each with the time it received it and the text the
// member was shown with it, in an SQLite file of the program's data folder (owner-only, WAL). A
// commitment received again keeps its first receive time. Beside them: the replies refused as
// commitments, and when the client first saw each period drawn in a past-draw list. Each is kept
// for its game; the forms without a game are the original game's.
#include "platform/write_failure.h"
#include "protocol/game.h"
#include "record/record_verification.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
                            std::int64_t receivedAtUtc,
                            const std::optional<std::string>& shownText = std::nullopt) {
        return keep(protocol::Game::original, period, library, digest, receivedAtUtc, shownText);
    }
    [[nodiscard]] bool keep(protocol::Game game, const std::string& period, int library,
                            const std::string& digest, std::int64_t receivedAtUtc,
                            const std::optional<std::string>& shownText);
    // Where a damaged file found at opening was moved (a fresh store took its place).
    const std::optional<std::filesystem::path>& setAside() const { return m_setAside; }
    // How many commitments could not be written, and why the last one could not.
    int failedKeeps() const { return m_failedKeeps; }
    WriteFailure lastFailure() const { return m_lastFailure; }
    // Every commitment of the library, by period, each period's in the order received.
    std::map<std::string, std::vector<KeptCommitment>> keptFor(int library) const {
        return keptFor(protocol::Game::original, library);
    }
    std::map<std::string, std::vector<KeptCommitment>> keptFor(protocol::Game game,
                                                               int library) const;

    // A reply with `commitments` commitment records, more than one: no commitment at all.
    [[nodiscard]] bool keepRefused(int library, int commitments, std::int64_t receivedAtUtc) {
        return keepRefused(protocol::Game::original, library, commitments, receivedAtUtc);
    }
    [[nodiscard]] bool keepRefused(protocol::Game game, int library, int commitments,
                                   std::int64_t receivedAtUtc);
    // The commitment records of the refused replies for the library, summed.
    int refusedFor(int library) const { return refusedFor(protocol::Game::original, library); }
    int refusedFor(protocol::Game game, int library) const;

    // Periods of a past-draw list, each with its seven digits: the first sighting of each
    // period is kept (its time and digits), later ones change nothing.
    [[nodiscard]] bool noteDrawn(const std::vector<std::pair<std::string, std::string>>& draws,
                                 std::int64_t seenAtUtc) {
        return noteDrawn(protocol::Game::original, draws, seenAtUtc);
    }
    [[nodiscard]] bool noteDrawn(protocol::Game game,
                                 const std::vector<std::pair<std::string, std::string>>& draws,
                                 std::int64_t seenAtUtc);
    std::map<std::string, SeenDraw> seenDraws() const {
        return seenDraws(protocol::Game::original);
    }
    std::map<std::string, SeenDraw> seenDraws(protocol::Game game) const;

private:
    explicit CommitmentStore(sqlite3* db) : m_db(db) {}
    sqlite3* m_db;
    std::optional<std::filesystem::path> m_setAside;
    int m_failedKeeps = 0;
    WriteFailure m_lastFailure = WriteFailure::none;
};

// Keeps the commitment record of a recommendation reply for `library`, with the text the
// member was shown: `replyBody`'s bytes before the "|" that starts the record, as received
// (UTF-8, not decoded). A reply with more than one commitment record is kept as refused. False
// when something could not be written.
[[nodiscard]] bool keepCommitments(CommitmentStore& store, std::string_view replyBody, int library,
                                   std::int64_t receivedAtUtc);

} // namespace velmora
