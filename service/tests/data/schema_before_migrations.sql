-- The service's tables before its schema had numbered migrations, with some data in them.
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
CREATE TABLE IF NOT EXISTS login_failures (
    kind TEXT NOT NULL CHECK (kind IN ('account', 'address')),
    key TEXT NOT NULL,
    failures INTEGER NOT NULL,
    last_failure_ms INTEGER NOT NULL,
    PRIMARY KEY (kind, key)
);
CREATE INDEX IF NOT EXISTS login_failures_by_age ON login_failures (last_failure_ms);
INSERT INTO draws (period, draw_date, digits, note) VALUES ('25001', '2025-01-03', '1234567', '');
INSERT INTO members (id, account, password_hash, payout_accounts)
    VALUES (1, 'early', 'pbkdf2-sha256$1$AA==$AA==', '支付宝:a');
INSERT INTO rebates (member_id, from_account, amount_fen) VALUES (1, 'lucky8', 5000);
INSERT INTO withdrawals (member_id, amount_fen, payout_text, status)
    VALUES (1, 1200, '支付宝:a', 'approved');
INSERT INTO withdrawals (member_id, amount_fen, payout_text, status)
    VALUES (1, 800, '支付宝:a', 'pending');
INSERT INTO page_visits (page, visits) VALUES ('qelvarin4.2', 7);
