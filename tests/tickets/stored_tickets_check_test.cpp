// Checking the stored tickets while the window 我的彩票 is not built: the store alone, on a real
// file.
#include "tickets/stored_tickets_check.h"
#include "tickets/ticket_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace velmora::tickets {
namespace {

struct StoredTicketsCheckTest : ::testing::Test {
    StoredTicketsCheckTest() {
        folder = std::filesystem::temp_directory_path() /
                 ("stored-tickets-check-" + std::to_string(std::random_device{}()));
        file = folder / "tickets.db";
    }
    ~StoredTicketsCheckTest() override { std::filesystem::remove_all(folder); }

    // A single ticket 1234567 of that period, saved as the window saves it.
    void store(const std::string& period) const {
        TicketStore tickets(file);
        Ticket ticket;
        ticket.period = period;
        for (int position = 0; position < positionCount; ++position) {
            ticket.numbers[static_cast<std::size_t>(position)] =
                std::string(1, static_cast<char>('1' + position));
        }
        ASSERT_TRUE(tickets.add(ticket).has_value());
    }

    std::filesystem::path folder;
    std::filesystem::path file;
};

TEST_F(StoredTicketsCheckTest, AWinIsAnnouncedOnceAndKeptInTheStore) {
    store("25029");
    store("25030");
    const std::vector<Draw> draws = {{"25029", "1234560"}, {"25028", "3416973"}};

    const StoredTicketsCheck first = checkStoredTickets(file, draws);
    EXPECT_TRUE(first.kept);
    ASSERT_EQ(first.newlyWon.size(), 1u);
    EXPECT_EQ(first.newlyWon.front().ticket.period, "25029");
    EXPECT_TRUE(first.newlyWon.front().announced);

    // The store holds the check: a window built later shows the prizes, and nothing is
    // announced twice.
    const std::vector<StoredTicket> kept = TicketStore(file).loadAll();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].drawnDigits, std::optional<std::string>("1234560"));
    EXPECT_TRUE(kept[0].announced);
    EXPECT_FALSE(kept[1].checked());
    EXPECT_TRUE(checkStoredTickets(file, draws).newlyWon.empty());
}

TEST_F(StoredTicketsCheckTest, NoStoreFileIsMadeForACheck) {
    const StoredTicketsCheck check = checkStoredTickets(file, {{"25029", "1234560"}});
    EXPECT_TRUE(check.newlyWon.empty());
    EXPECT_TRUE(check.kept);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(checkStoredTickets({}, {{"25029", "1234560"}}).newlyWon.empty());
}

} // namespace
} // namespace velmora::tickets
