#pragma once
// The member's tickets on disk: an SQLite database in the program's data folder, owner-only,
// in WAL mode, its schema versioned by user_version. Every change is one transaction, so a
// ticket is either wholly saved or not at all, whenever the program stops.
#include "platform/write_failure.h"
#include "tickets/ticket_check.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace velmora::tickets {

struct ImportedIds {
    std::vector<std::optional<std::int64_t>> ids; // per ticket; nothing where it was skipped
    std::vector<std::string> uids;                // the stable ids of those added, in order
    int skipped = 0;
};

class TicketStore {
public:
    static constexpr int schemaVersion = 3;

    enum class Status {
        open,
        cannotOpen,  // no folder or file could be made or opened, or the file is no database
        newerSchema, // written by a newer program; left untouched
    };

    // Creates the folder (owner-only) and the file (0600) when they are missing. An empty path
    // keeps the tickets in memory until the store is gone, for a program with no data folder.
    explicit TicketStore(const std::filesystem::path& file);
    ~TicketStore();
    TicketStore(const TicketStore&) = delete;
    TicketStore& operator=(const TicketStore&) = delete;

    Status status() const { return m_status; }
    // Where a damaged file found at opening was moved (a fresh store took its place).
    const std::optional<std::filesystem::path>& setAside() const { return m_setAside; }
    // Why the last change (or the opening) failed.
    WriteFailure lastFailure() const { return m_lastFailure; }
    bool isOpen() const { return m_status == Status::open; }

    // Every ticket in the order entered, with the draw of its period and its prizes when seen.
    // Rows that do not hold a valid ticket are passed over.
    std::vector<StoredTicket> loadAll() const;

    // Each saves in one transaction and gives the new ids; nothing when it failed.
    [[nodiscard]] std::optional<std::int64_t> add(const Ticket& ticket);
    [[nodiscard]] std::optional<std::vector<std::int64_t>>
    addAll(const std::vector<Ticket>& tickets);
    // Imported tickets, `uids` beside them (empty: a row without an id, a new ticket). A ticket
    // whose id is already stored is skipped: the same file imported twice adds nothing.
    [[nodiscard]] std::optional<ImportedIds> addImported(const std::vector<Ticket>& tickets,
                                                         const std::vector<std::string>& uids);
    // The stable id of a stored ticket; empty when there is none.
    std::string uidOf(std::int64_t id) const;
    [[nodiscard]] bool remove(std::int64_t id);
    // Keeps the draws the tickets were checked against and marks the newly won as announced.
    [[nodiscard]] bool recordCheck(const CheckOutcome& outcome);

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };

    Status openFile(const std::filesystem::path& file);
    Status openInMemory();
    Status useSchema();
    bool migrate();

    std::optional<std::filesystem::path> m_setAside;
    WriteFailure m_lastFailure = WriteFailure::none;
    std::unique_ptr<sqlite3, Closer> m_db;
    Status m_status = Status::cannotOpen;
};

} // namespace velmora::tickets
