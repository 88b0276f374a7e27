/*
 * Wraps the engines behind a common interface and keeps a bounded connection pool. A Connection
 * picks SQLite or PostgreSQL from the target's prefix, and a Transaction issues the engine's BEGIN
 * and rolls back unless commit() succeeded. In the pool, open_ counts connections that are open or
 * being opened, idle ones included. acquire() reuses a checked idle connection, opens a new one
 * under capacity, or waits on returned_ until its deadline; a Lease's destructor hands the
 * connection to giveBack(), which keeps it or frees its slot.
 */
#include "service/database.h"

#include "service/postgres_engine.h"
#include "service/sqlite_engine.h"

#include <algorithm>
#include <random>
#include <thread>
#include <utility>

namespace velmora::service {

std::chrono::microseconds conflictBackoffBound(int conflicts) {
    constexpr int longestDoubling = 6; // 1 ms << 6 = 64 ms
    // conflicts 1 gives 1 ms, 3 gives 4 ms, and anything from 7 up gives 64 ms; zero or less gives
    // 1 ms.
    return std::chrono::milliseconds(1 << std::clamp(conflicts - 1, 0, longestDoubling));
}

std::chrono::microseconds conflictBackoff(int conflicts) {
    // One generator per thread needs no lock; it is seeded once per thread.
    thread_local std::minstd_rand random(std::random_device{}());
    const std::chrono::microseconds bound = conflictBackoffBound(conflicts);
    // The pause is uniform in [bound/2, bound] microseconds; a 4 ms bound gives 2000 to 4000 µs.
    std::uniform_int_distribution<std::chrono::microseconds::rep> spread(bound.count() / 2,
                                                                        bound.count());
    return std::chrono::microseconds(spread(random));
}

void pauseThisThread(std::chrono::microseconds length) {
    std::this_thread::sleep_for(length);
}

Statement& Statement::bind(int index, std::int64_t value) {
    engine_->bind(index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    engine_->bind(index, value);
    return *this;
}

Statement& Statement::bindNull(int index) {
    engine_->bindNull(index);
    return *this;
}

int Statement::run() {
    // Stepping through every row makes changes() report the finished statement.
    while (step()) {
    }
    return engine_->changes();
}

bool isPostgresTarget(std::string_view target) {
    // rfind with position 0 matches only at the start, so this is a prefix test.
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}

Connection::Connection(const std::string& target)
    : engine_(isPostgresTarget(target) ? openPostgres(target) : openSqlite(target)) {}

Connection::~Connection() = default;

Transaction::Transaction(Connection& connection, Kind kind) : connection_(connection) {
    connection_.execute(connection_.engine_->beginSql(kind == Kind::immediate));
}

Transaction::~Transaction() {
    if (open_) {
        try {
            connection_.execute("ROLLBACK");
        } catch (const DatabaseError&) {
            // The transaction is gone already (rolled back by the engine, or the connection
            // was lost; the pool then drops it).
        }
    }
}

void Transaction::commit() {
    connection_.execute("COMMIT");
    // open_ is cleared only after COMMIT returns, so a failing COMMIT still leads to a ROLLBACK
    // attempt in the destructor.
    open_ = false;
}

ConnectionPool::ConnectionPool(std::string target, int capacity,
                               std::chrono::milliseconds waitLimit)
    : target_(std::move(target)), capacity_(capacity < 1 ? 1 : capacity), waitLimit_(waitLimit) {}

ConnectionPool::Lease::Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
    : pool_(pool), connection_(std::move(connection)) {}

ConnectionPool::Lease::~Lease() {
    pool_.giveBack(std::move(connection_));
}

void ConnectionPool::giveBack(std::unique_ptr<Connection> connection) {
    // Checked outside the lock: a lost connection is closed here, not by the next request.
    const bool keep = connection->usable();
    // A lost connection is closed before the lock is taken, so closing does not block other
    // threads.
    if (!keep) {
        connection.reset();
    }
    const std::lock_guard lock(mutex_);
    if (keep) {
        idle_.push_back(std::move(connection));
    } else {
        --open_;
    }
    // One waiter is woken, either for the idle connection or for the freed slot.
    returned_.notify_one();
}

std::unique_ptr<Connection> ConnectionPool::takeIdle(std::unique_lock<std::mutex>& lock) {
    while (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        // The lock is released during the check so other threads can use the pool; connections are
        // taken from the back, the most recently returned first.
        lock.unlock();
        // An idle connection may have been closed by the server meanwhile.
        const bool alive = connection->usable();
        if (!alive) {
            connection.reset();
        }
        lock.lock();
        if (alive) {
            return connection;
        }
        // A dead idle connection frees its slot, and the loop tries the next one.
        --open_;
    }
    return nullptr;
}

ConnectionPool::Lease ConnectionPool::acquire() {
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + waitLimit_;
    for (;;) {
        if (auto idle = takeIdle(lock)) {
            return Lease(*this, std::move(idle));
        }
        if (open_ < capacity_) {
            // The slot is reserved before unlocking, so concurrent acquirers cannot open more than
            // capacity_.
            ++open_;
            lock.unlock();
            try {
                return Lease(*this, std::make_unique<Connection>(target_));
            } catch (...) {
                lock.lock();
                --open_;
                returned_.notify_one();
                throw;
            }
        }
        // Even after the deadline, a connection or slot freed at that moment is still taken;
        // otherwise the loop tries again.
        if (returned_.wait_until(lock, deadline) == std::cv_status::timeout && idle_.empty() &&
            open_ >= capacity_) {
            throw DatabaseUnavailable("no database connection became free in time");
        }
    }
}

} // namespace velmora::service
