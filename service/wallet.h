#pragma once
// Rebates, balances and withdrawals. Every change that moves money is one transaction that
// locks what it reads (SQLite's write lock, or the member's row on PostgreSQL) and writes in the
// same step; one the database gives up as a conflict is run again, never reported as done.
#include "service/database.h"
#include "service/money.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::service {

struct RebateEntry {
    std::string fromAccount;
    Fen amount = 0;
};

struct WalletState {
    std::vector<RebateEntry> rebates;
    Fen balance = 0;
    Fen pending = 0;
    Fen withdrawn = 0;
    std::string payoutAccounts;
};

void addRebate(Connection& connection, std::int64_t memberId, std::string_view fromAccount,
               Fen amount);
WalletState walletState(Connection& connection, std::int64_t memberId);

enum class WithdrawalOutcome { accepted, pendingExists, insufficientBalance };

// `destination` is the single payout item the money goes to; `payoutAccounts` is the whole
// payout text the member sent, kept as the member's accounts.
WithdrawalOutcome requestWithdrawal(Connection& connection, std::int64_t memberId, Fen amount,
                                    std::string_view destination, std::string_view payoutAccounts);

struct WithdrawalRecord {
    std::int64_t id = 0;
    std::string account;
    Fen amount = 0;
    std::string destination;
    std::string status;
    std::string requestedAt;
    std::string decidedAt;
};

std::vector<WithdrawalRecord> listWithdrawals(Connection& connection);
// Approving marks the money paid out; rejecting returns it to the balance. False when the id
// names no pending withdrawal.
bool decideWithdrawal(Connection& connection, std::int64_t id, bool approve);

} // namespace velmora::service
