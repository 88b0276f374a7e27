// Checking the member's 10,000 stored tickets against a newly fetched draw, side by side with
// the parts of that work and with visiting every bet one by one:
//   count     the prizes of every ticket, counted by the pass over the positions
//   check     what a fetch does: count, then keep the draw and the announcements in one
//             transaction of the database on disk (synchronous FULL)
//   load      reading the 10,000 tickets at program start
//   enumerate the same counting done by visiting every bet of every ticket
// All tickets are for the drawn period, the worst case: each one is counted. Count and
// enumerate run on two sets: the mixed tickets (/0), and the same tickets with the drawn digit
// put into every position (/1), so that no ticket is passed over early. The last pair counts
// one 复式 of all ten digits in every position (10,000,000 bets) both ways. Count (/2) and check
// (/1) have a case of the current game beside: the same tickets with a last position of 0-14,
// against a draw whose last number is 12.
#include "tickets/ticket_check.h"
#include "tickets/ticket_store.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace velmora::tickets {
namespace {

namespace fs = std::filesystem;

constexpr int ticketCount = 10'000;
const Draw newDraw{"25029", "3416973"};
const Draw newCurrentDraw{"25029", "34169712"};
const std::string currentDrawCodes = "341697<";

// Seven in ten single bets; the rest 复式 of two to four digits at some positions.
std::vector<Ticket> mixedTickets(protocol::Game game = protocol::Game::original) {
    std::mt19937 random(14);
    std::vector<Ticket> tickets;
    for (int i = 0; i < ticketCount; ++i) {
        Ticket ticket{newDraw.period, {}, 1 + static_cast<int>(random() % 5), game};
        const bool multiple = random() % 10 >= 7;
        for (std::string& group : ticket.numbers) {
            const bool last = &group == &ticket.numbers.back();
            // The current game's last position: 0-14, coded past '9'.
            std::string all = game == protocol::Game::current && last ? "0123456789:;<=>"
                                                                        : "0123456789";
            std::shuffle(all.begin(), all.end(), random);
            const std::size_t size = multiple && random() % 2 == 0 ? 2 + random() % 3 : 1;
            group = all.substr(0, size);
            std::sort(group.begin(), group.end());
        }
        tickets.push_back(std::move(ticket));
    }
    return tickets;
}

class StoredTickets {
public:
    explicit StoredTickets(protocol::Game game = protocol::Game::original) {
        std::string pattern = (fs::temp_directory_path() / "velmora-tickets-bench-XXXXXX").string();
        m_folder = ::mkdtemp(pattern.data());
        m_store = std::make_unique<TicketStore>(m_folder / "tickets.db");
        if (!m_store->addAll(mixedTickets(game))) {
            std::abort();
        }
        m_tickets = m_store->loadAll();
    }
    ~StoredTickets() {
        m_store.reset();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    TicketStore& store() { return *m_store; }
    const std::vector<StoredTicket>& tickets() const { return m_tickets; }

private:
    fs::path m_folder;
    std::unique_ptr<TicketStore> m_store;
    std::vector<StoredTicket> m_tickets;
};

StoredTickets& stored() {
    static StoredTickets tickets;
    return tickets;
}

StoredTickets& storedCurrent() {
    static StoredTickets tickets(protocol::Game::current);
    return tickets;
}

// The stored tickets with the drawn digit in every position: every bet pattern can win.
const std::vector<StoredTicket>& hittingTickets() {
    static const std::vector<StoredTicket> tickets = [] {
        std::vector<StoredTicket> hitting = stored().tickets();
        for (StoredTicket& ticket : hitting) {
            for (std::size_t i = 0; i < positionCount; ++i) {
                std::string& group = ticket.ticket.numbers[i];
                if (group.find(newDraw.digits[i]) == std::string::npos) {
                    group[0] = newDraw.digits[i];
                }
            }
        }
        return hitting;
    }();
    return tickets;
}

const std::vector<StoredTicket>& ticketSet(const benchmark::State& state) {
    switch (state.range(0)) {
    case 0:
        return stored().tickets();
    case 1:
        return hittingTickets();
    default:
        return storedCurrent().tickets();
    }
}

void BM_CountPrizes(benchmark::State& state) {
    const auto& tickets = ticketSet(state);
    const bool current = state.range(0) == 2;
    for (auto _ : state) {
        std::int64_t won = 0;
        for (const StoredTicket& ticket : tickets) {
            won += current ? countPrizes(protocol::Game::current, ticket.ticket.numbers,
                                         currentDrawCodes)
                                 .fixedYuan()
                           : countPrizes(ticket.ticket.numbers, newDraw.digits).fixedYuan();
        }
        benchmark::DoNotOptimize(won);
    }
}

void BM_CheckNewDraw(benchmark::State& state) {
    const bool current = state.range(0) == 1;
    StoredTickets& set = current ? storedCurrent() : stored();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<StoredTicket> tickets = set.tickets();
        state.ResumeTiming();
        const CheckOutcome outcome =
            current ? checkTickets(tickets, {newCurrentDraw}, protocol::Game::current)
                    : checkTickets(tickets, {newDraw});
        if (!set.store().recordCheck(outcome)) {
            state.SkipWithError("the check was not recorded");
        }
        benchmark::DoNotOptimize(outcome.newlyWon.data());
    }
}

void BM_LoadAll(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(stored().store().loadAll().size());
    }
}

std::int64_t enumerateWinningBets(const TicketNumbers& numbers) {
    std::int64_t winning = 0;
    std::array<std::size_t, positionCount> choice{};
    std::string bet(positionCount, '0');
    for (bool more = true; more;) {
        for (std::size_t i = 0; i < positionCount; ++i) {
            bet[i] = numbers[i][choice[i]];
        }
        winning += prizeLevelOfRun(longestMatchRun(bet, newDraw.digits)).has_value();
        std::size_t i = 0;
        while (i < positionCount && ++choice[i] == numbers[i].size()) {
            choice[i++] = 0;
        }
        more = i < positionCount;
    }
    return winning;
}

void BM_EnumerateBets(benchmark::State& state) {
    const auto& tickets = ticketSet(state);
    for (auto _ : state) {
        std::int64_t winning = 0;
        for (const StoredTicket& stored : tickets) {
            winning += enumerateWinningBets(stored.ticket.numbers);
        }
        benchmark::DoNotOptimize(winning);
    }
}

TicketNumbers tenDigitsEverywhere() {
    TicketNumbers numbers;
    numbers.fill("0123456789");
    return numbers;
}

void BM_CountTenDigitsEverywhere(benchmark::State& state) {
    const TicketNumbers numbers = tenDigitsEverywhere();
    for (auto _ : state) {
        benchmark::DoNotOptimize(countPrizes(numbers, newDraw.digits));
    }
}

void BM_EnumerateTenDigitsEverywhere(benchmark::State& state) {
    const TicketNumbers numbers = tenDigitsEverywhere();
    for (auto _ : state) {
        benchmark::DoNotOptimize(enumerateWinningBets(numbers));
    }
}

BENCHMARK(BM_CountPrizes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckNewDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnumerateBets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountTenDigitsEverywhere)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnumerateTenDigitsEverywhere)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora::tickets

BENCHMARK_MAIN();
