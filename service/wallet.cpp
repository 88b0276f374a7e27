/*
 * Keeps a member's money in fen as rows. Rebates add money; each withdrawal is pending, approved
 * or rejected. The balance is never stored: it is rebates minus pending and approved withdrawals.
 * walletState reads every figure inside one deferred transaction. requestWithdrawal passes
 * tryWithdrawal to retryingConflicts; inside an immediate transaction, with the member's row
 * locked on PostgreSQL, it allows one pending withdrawal and no overdraft. decideWithdrawal
 * settles a pending row once; a rejected row drops out of both sums, which returns its amount to
 * the balance.
 */
#include "service/wallet.h"

#include "service/clock_text.h"

namespace velmora::service {

namespace {
// Reads one row; COALESCE turns "no matching rows" into 0.
Fen sumOf(Connection& connection, const char* sql, std::int64_t memberId) {
    auto query = connection.prepare(sql);
    query.bind(1, memberId);
    query.step();
    return query.integer(0);
}

Fen rebateTotal(Connection& connection, std::int64_t memberId) {
    return sumOf(connection,
                 "SELECT COALESCE(SUM(amount_fen), 0) FROM rebates WHERE member_id = ?1", memberId);
}

// statusCondition is appended as SQL text; each caller here passes a fixed literal.
Fen withdrawalTotal(Connection& connection, std::int64_t memberId, const char* statusCondition) {
    const std::string sql =
        std::string(
            "SELECT COALESCE(SUM(amount_fen), 0) FROM withdrawals WHERE member_id = ?1 AND ") +
        statusCondition;
    return sumOf(connection, sql.c_str(), memberId);
}
} // namespace

void addRebate(Connection& connection, std::int64_t memberId, std::string_view fromAccount,
               Fen amount) {
    auto insert = connection.prepare(
        "INSERT INTO rebates (member_id, from_account, amount_fen) VALUES (?1, ?2, ?3)");
    insert.bind(1, memberId).bind(2, fromAccount).bind(3, amount).run();
}

WalletState walletState(Connection& connection, std::int64_t memberId) {
    // One read transaction so the figures agree with each other.
    Transaction snapshot(connection, Transaction::Kind::deferred);
    WalletState state;
    auto rebates = connection.prepare(
        "SELECT from_account, amount_fen FROM rebates WHERE member_id = ?1 ORDER BY id");
    rebates.bind(1, memberId);
    while (rebates.step()) {
        state.rebates.push_back({rebates.text(0), rebates.integer(1)});
    }
    state.pending = withdrawalTotal(connection, memberId, "status = 'pending'");
    state.withdrawn = withdrawalTotal(connection, memberId, "status = 'approved'");
    // For example, 4250 fen of rebates, 4000 pending and 0 approved leave 250 fen.
    state.balance = rebateTotal(connection, memberId) - state.pending - state.withdrawn;
    auto payout = connection.prepare("SELECT payout_accounts FROM members WHERE id = ?1");
    payout.bind(1, memberId);
    // For an unknown member id, payoutAccounts keeps its default.
    if (payout.step()) {
        state.payoutAccounts = payout.text(0);
    }
    snapshot.commit();
    return state;
}

namespace {
// SQLite's IMMEDIATE transaction holds the file's one write lock already. On PostgreSQL the
// member's row is locked, so withdrawals of one member, at whichever instance, queue here and
// each one's checks see what the one before it committed.
void lockMemberMoney(Connection& connection, std::int64_t memberId) {
    if (connection.engine() == Engine::postgresql) {
        connection.prepare("SELECT id FROM members WHERE id = ?1 FOR UPDATE")
            .bind(1, memberId)
            .run();
    }
}

WithdrawalOutcome tryWithdrawal(Connection& connection, std::int64_t memberId, Fen amount,
                                std::string_view destination, std::string_view payoutAccounts) {
    // Immediate, so the write lock is held before the checks and two requests cannot both pass
    // them.
    Transaction transaction(connection, Transaction::Kind::immediate);
    lockMemberMoney(connection, memberId);
    // Any pending withdrawal refuses a new one, whatever its amount.
    if (withdrawalTotal(connection, memberId, "status = 'pending'") > 0) {
        return WithdrawalOutcome::pendingExists;
    }
    // The same balance walletState reports, taken inside the locked transaction.
    const Fen balance = rebateTotal(connection, memberId) -
                        withdrawalTotal(connection, memberId, "status IN ('pending', 'approved')");
    // An amount equal to the balance is allowed: 50 of 50 is accepted.
    if (amount > balance) {
        return WithdrawalOutcome::insufficientBalance;
    }
    auto insert = connection.prepare("INSERT INTO withdrawals (member_id, amount_fen, payout_text, "
                                     "status) VALUES (?1, ?2, ?3, 'pending')");
    insert.bind(1, memberId).bind(2, amount).bind(3, destination).run();
    // Payout accounts are saved only on acceptance; every refusal returns before commit.
    auto keep = connection.prepare("UPDATE members SET payout_accounts = ?1 WHERE id = ?2");
    keep.bind(1, payoutAccounts).bind(2, memberId).run();
    transaction.commit();
    return WithdrawalOutcome::accepted;
}
} // namespace

WithdrawalOutcome requestWithdrawal(Connection& connection, std::int64_t memberId, Fen amount,
                                    std::string_view destination, std::string_view payoutAccounts) {
    // The whole attempt, transaction included, is what retryingConflicts is given, so each run
    // repeats the checks.
    return retryingConflicts(
        [&] { return tryWithdrawal(connection, memberId, amount, destination, payoutAccounts); });
}

std::vector<WithdrawalRecord> listWithdrawals(Connection& connection) {
    std::vector<WithdrawalRecord> records;
    auto query = connection.prepare(
        "SELECT w.id, m.account, w.amount_fen, w.payout_text, w.status, w.requested_at, "
        "COALESCE(w.decided_at, '') FROM withdrawals w JOIN members m ON m.id = w.member_id "
        "ORDER BY w.id");
    // Oldest first by id; decided_at is empty for undecided rows.
    while (query.step()) {
        records.push_back({query.integer(0), query.text(1), query.integer(2), query.text(3),
                           query.text(4), query.text(5), query.text(6)});
    }
    return records;
}

bool decideWithdrawal(Connection& connection, std::int64_t id, bool approve) {
    // The status condition makes a second decision, or an unknown id, update no row and return
    // false.
    auto update = connection.prepare("UPDATE withdrawals SET status = ?1, decided_at = ?3 "
                                     "WHERE id = ?2 AND status = 'pending'");
    update.bind(1, approve ? "approved" : "rejected").bind(2, id).bind(3, utcNowText());
    return update.run() == 1;
}

} // namespace velmora::service
