/*
 * Creates the service's tables in one script of CREATE TABLE and CREATE INDEX statements, each
 * guarded by IF NOT EXISTS, so calling it on a database that is already prepared changes no table
 * and no row. The login-failure table is left to its own store and made after the script.
 */
#include "service/schema.h"

#include "service/login_failure_store.h"

namespace velmora::service {

void prepareDatabase(Connection& connection) {
    // Write-ahead logging lets readers go on while one connection writes.
    connection.execute("PRAGMA journal_mode = WAL");
    // Money columns hold whole fen and refuse zero or less. The partial unique index allows a
    // member at most one pending withdrawal, while approved and rejected ones can accumulate.
    // INSERT OR IGNORE sets draws_generation to '0' only when the key is absent, so a rerun keeps
    // the current value.
    connection.execute(R"sql(
CREATE TABLE IF NOT EXISTS meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS draws (
    period TEXT PRIMARY KEY,
    draw_date TEXT NOT NULL,
    digits TEXT NOT NULL CHECK (length(digits) = 7),
    note TEXT NOT NULL,
    simulated INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS draws_by_date ON draws (draw_date);
CREATE TABLE IF NOT EXISTS members (
    id INTEGER PRIMARY KEY,
    account TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    payout_accounts TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS rebates (
    id INTEGER PRIMARY KEY,
    member_id INTEGER NOT NULL REFERENCES members (id),
    from_account TEXT NOT NULL,
    amount_fen INTEGER NOT NULL CHECK (amount_fen > 0),
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS withdrawals (
    id INTEGER PRIMARY KEY,
    member_id INTEGER NOT NULL REFERENCES members (id),
    amount_fen INTEGER NOT NULL CHECK (amount_fen > 0),
    payout_text TEXT NOT NULL,
    status TEXT NOT NULL CHECK (status IN ('pending', 'approved', 'rejected')),
    requested_at TEXT NOT NULL DEFAULT (datetime('now')),
    decided_at TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS one_pending_withdrawal_per_member
    ON withdrawals (member_id) WHERE status = 'pending';
CREATE TABLE IF NOT EXISTS predictions (
    target_period TEXT NOT NULL,
    months INTEGER NOT NULL,
    based_on_period TEXT NOT NULL,
    reply TEXT NOT NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    PRIMARY KEY (target_period, months)
);
CREATE TABLE IF NOT EXISTS prediction_nonces (
    target_period TEXT NOT NULL,
    months INTEGER NOT NULL,
    nonce TEXT NOT NULL CHECK (length(nonce) = 32),
    PRIMARY KEY (target_period, months)
);
CREATE TABLE IF NOT EXISTS page_visits (
    page TEXT PRIMARY KEY,
    visits INTEGER NOT NULL
);
INSERT OR IGNORE INTO meta (key, value) VALUES ('draws_generation', '0');
)sql");
    prepareLoginFailureTable(connection);
}

} // namespace velmora::service
