#pragma once
// The service's one way to its database: connections, prepared statements with bound
// parameters only, transactions and a bounded pool of connections shared by the request
// threads. A connection target is either a SQLite file path or a PostgreSQL connection URI
// ("postgresql://USER@HOST:PORT/DB"); the engine behind a connection follows from it.
//
// Statements are written once for both engines: parameters are numbered "?1", "?2", ...
// and the SQL keeps to what SQLite and PostgreSQL both understand (ON CONFLICT, RETURNING).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::service {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database cannot be reached (not started, restarting, connection lost, no connection free
// in time). Requests are refused as "busy" rather than failed; the pool reconnects later.
class DatabaseUnavailable : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The storage under the database failed (disk full, an I/O error, a read-only file): the
// statement and its transaction are given up and the request is refused as "busy"; the same
// connection works again once the storage does.
class StorageFailure : public DatabaseUnavailable {
public:
    using DatabaseUnavailable::DatabaseUnavailable;
};

// The database gave up a transaction to keep concurrent ones consistent (a serialization
// failure or a deadlock); running it again from the start is safe.
class TransactionConflict : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

enum class Engine { sqlite, postgresql };

// What an engine provides; see sqlite_engine.h and postgres_engine.h.
class StatementEngine {
public:
    virtual ~StatementEngine() = default;
    virtual void bind(int index, std::int64_t value) = 0;
    virtual void bind(int index, std::string_view value) = 0;
    virtual void bindNull(int index) = 0;
    virtual bool step() = 0;
    virtual int changes() = 0;
    virtual std::int64_t integer(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual bool isNull(int column) const = 0;
};

class ConnectionEngine {
public:
    virtual ~ConnectionEngine() = default;
    virtual Engine engine() const = 0;
    virtual void execute(const char* sql) = 0;
    virtual std::unique_ptr<StatementEngine> prepare(std::string_view sql) = 0;
    virtual const char* beginSql(bool immediate) const = 0;
    // False when the connection should not be handed out again (lost, or left mid-transaction).
    virtual bool usable() = 0;
};

class Statement {
public:
    explicit Statement(std::unique_ptr<StatementEngine> engine) : engine_(std::move(engine)) {}

    // Parameters are numbered from 1.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bindNull(int index);

    // Advances to the next row; false when the statement is done.
    bool step() { return engine_->step(); }
    // Runs the statement to its end and returns the number of rows it changed.
    int run();

    std::int64_t integer(int column) const { return engine_->integer(column); }
    std::string text(int column) const { return engine_->text(column); }
    bool isNull(int column) const { return engine_->isNull(column); }

private:
    std::unique_ptr<StatementEngine> engine_;
};

// True for a PostgreSQL connection URI, false for anything else (a SQLite file path).
bool isPostgresTarget(std::string_view target);

class Connection {
public:
    // Opens `target` (see above); throws DatabaseUnavailable when it cannot be reached.
    explicit Connection(const std::string& target);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    Engine engine() const { return engine_->engine(); }
    // For fixed statements without values (schema, BEGIN/COMMIT).
    void execute(const char* sql) { engine_->execute(sql); }
    Statement prepare(std::string_view sql) { return Statement(engine_->prepare(sql)); }
    bool usable() { return engine_->usable(); }

private:
    friend class Transaction;
    std::unique_ptr<ConnectionEngine> engine_;
};

// Rolls back unless committed. IMMEDIATE takes SQLite's write lock at once, so a
// read-check-write sequence inside it cannot interleave with another writer; on PostgreSQL
// such sequences lock the rows they depend on (SELECT ... FOR UPDATE). DEFERRED reads one
// consistent snapshot on both.
class Transaction {
public:
    enum class Kind { deferred, immediate };
    explicit Transaction(Connection& connection, Kind kind = Kind::immediate);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

private:
    Connection& connection_;
    bool open_ = true;
};

// How long to wait after the `conflicts`-th conflict in a row before running the transaction
// again: the bound doubles from 1 ms up to 64 ms, and a random half of it keeps transactions
// that collided from coming back in step and colliding again.
std::chrono::microseconds conflictBackoff(int conflicts);
// The longest conflictBackoff(conflicts) can be.
std::chrono::microseconds conflictBackoffBound(int conflicts);

using Pause = std::function<void(std::chrono::microseconds)>;
void pauseThisThread(std::chrono::microseconds length);

// Runs `work` (which opens its own Transaction) again when the database gave the transaction
// up as a conflict, a bounded number of times, each after a longer `pause`; the last conflict
// is thrown to the caller, so a change that could not be made is never reported as made.
template <typename Work> auto retryingConflicts(Work&& work, const Pause& pause = pauseThisThread) {
    constexpr int attempts = 8;
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const TransactionConflict&) {
            if (attempt == attempts) {
                throw;
            }
        }
        pause(conflictBackoff(attempt));
    }
}

// At most `capacity` connections are open at once; a request waits up to `waitLimit` for one
// and is then refused with DatabaseUnavailable. Connections found lost are dropped and new
// ones opened on demand, so the service recovers by itself once the database is back.
class ConnectionPool {
public:
    static constexpr std::chrono::milliseconds defaultWaitLimit{5000};

    explicit ConnectionPool(std::string target, int capacity = 16,
                            std::chrono::milliseconds waitLimit = defaultWaitLimit);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection);
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        Connection& operator*() const { return *connection_; }
        Connection* operator->() const { return connection_.get(); }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Connection> connection_;
    };

    Lease acquire();
    const std::string& target() const { return target_; }

private:
    std::unique_ptr<Connection> takeIdle(std::unique_lock<std::mutex>& lock);
    void giveBack(std::unique_ptr<Connection> connection);

    std::string target_;
    int capacity_;
    std::chrono::milliseconds waitLimit_;
    std::mutex mutex_;
    std::condition_variable returned_;
    int open_ = 0;
    std::vector<std::unique_ptr<Connection>> idle_;
};

} // namespace velmora::service
