/*
 * Implements the database engine interfaces over libpq. PostgresConnection opens one PGconn and
 * prepares each distinct SQL text once on the server under a generated name. It hands out
 * PostgresStatement objects that bind parameters as text, run the prepared statement on the first
 * step() or changes(), and then read the kept result row by row. Every libpq result passes through
 * checked(), and failures go to fail(), which chooses DatabaseUnavailable, TransactionConflict or
 * DatabaseError from the connection status and SQLSTATE. postgresParameters rewrites the "?N"
 * placeholders into "$N" before preparing.
 */
#include "service/postgres_engine.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <vector>

namespace velmora::service {

namespace {
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// How long opening a connection may take before the database counts as away.
constexpr const char* connectSeconds = "5";

// Drops the trailing newlines and spaces that libpq leaves at the end of its messages.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

bool connectionLost(std::string_view state) {
    // Class 08 is a connection exception; 57P01-57P03 are the server shutting down or not yet
    // accepting connections.
    return state.substr(0, 2) == "08" || state == "57P01" || state == "57P02" || state == "57P03";
}

// Prefers the result's own message and falls back to the connection's. A bad connection status or
// a lost-connection state counts as unavailable before the conflict states are checked.
[[noreturn]] void fail(PGconn* connection, const PGresult* result, std::string_view what) {
    const char* stateField = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string_view state = stateField ? stateField : "";
    const std::string message =
        std::string(what) + ": " +
        trimmed(result && *PQresultErrorMessage(result) ? PQresultErrorMessage(result)
                                                        : PQerrorMessage(connection));
    if (PQstatus(connection) != CONNECTION_OK || connectionLost(state)) {
        throw DatabaseUnavailable(message);
    }
    // A serialization failure or a detected deadlock is reported as a conflict.
    if (state == "40001" || state == "40P01") {
        throw TransactionConflict(message);
    }
    throw DatabaseError(message);
}

// Owns the result from the start, so it is freed on every path. A null result from libpq counts as
// fatal, and fail() then reads the connection's message.
Result checked(PGconn* connection, PGresult* raw, std::string_view what) {
    Result result(raw, &PQclear);
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        fail(connection, result.get(), what);
    }
    return result;
}

// Installed on each connection so server notices are dropped instead of going to libpq's default
// printer.
void ignoreNotice(void*, const char*) {}

class PostgresStatement final : public StatementEngine {
public:
    // Keeps one optional text slot per parameter; an empty slot is sent as SQL NULL.
    PostgresStatement(PGconn* connection, const std::string& name, int parameterCount)
        : connection_(connection), name_(name), values_(static_cast<std::size_t>(parameterCount)) {}

    // Integers are sent as decimal text, and the server converts them to the parameter's type.
    void bind(int index, std::int64_t value) override { slot(index) = std::to_string(value); }
    void bind(int index, std::string_view value) override { slot(index) = std::string(value); }
    void bindNull(int index) override { slot(index).reset(); }

    // The first call runs the statement. row_ starts at -1, so the first step moves to row 0 and
    // returns false for an empty result.
    bool step() override {
        run();
        return ++row_ < PQntuples(result_.get());
    }
    // PQcmdTuples gives empty text for commands that report no count, which is read here as 0.
    int changes() override {
        run();
        const char* count = PQcmdTuples(result_.get());
        return *count ? std::atoi(count) : 0;
    }

    // Parses the text value as a decimal. A NULL value arrives as empty text and gives 0, and so
    // does text that is not a number.
    std::int64_t integer(int column) const override {
        const char* value = PQgetvalue(result_.get(), row_, column);
        std::int64_t number = 0;
        std::from_chars(value, value + PQgetlength(result_.get(), row_, column), number);
        return number;
    }
    std::string text(int column) const override {
        return std::string(PQgetvalue(result_.get(), row_, column),
                           static_cast<std::size_t>(PQgetlength(result_.get(), row_, column)));
    }
    bool isNull(int column) const override { return PQgetisnull(result_.get(), row_, column) != 0; }

private:
    // Parameters are numbered from 1, as in the SQL. An index outside 1 to the count throws
    // instead of adding slots.
    std::optional<std::string>& slot(int index) {
        if (index < 1 || index > static_cast<int>(values_.size())) {
            throw DatabaseError("bind: no parameter " + std::to_string(index));
        }
        return values_[static_cast<std::size_t>(index - 1)];
    }

    // The result is kept after the first run, so every bind must come before the first step() or
    // changes().
    void run() {
        if (result_) {
            return;
        }
        std::vector<const char*> values;
        values.reserve(values_.size());
        for (const auto& value : values_) {
            values.push_back(value ? value->c_str() : nullptr);
        }
        // Sends all parameters and asks for all results in text format: no types, lengths or
        // formats are passed, and the result format is 0.
        result_ =
            checked(connection_,
                    PQexecPrepared(connection_, name_.c_str(), static_cast<int>(values.size()),
                                   values.data(), nullptr, nullptr, 0),
                    "query");
    }

    PGconn* connection_;
    std::string name_;
    std::vector<std::optional<std::string>> values_;
    Result result_{nullptr, &PQclear};
    int row_ = -1;
};

class PostgresConnection final : public ConnectionEngine {
public:
    // Throws DatabaseUnavailable with libpq's message when the connection cannot be opened.
    explicit PostgresConnection(const std::string& uri) {
        std::string error;
        connection_ = connectPostgres(uri, error);
        if (!connection_) {
            throw DatabaseUnavailable("cannot connect to PostgreSQL: " + error);
        }
    }
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;
    // The PGconn is owned and finished here, which is why copying is deleted.
    ~PostgresConnection() override { PQfinish(connection_); }

    Engine engine() const override { return Engine::postgresql; }

    void execute(const char* sql) override {
        checked(connection_, PQexec(connection_, sql), "execute");
    }

    // The cache is keyed by the original SQL text. Names s0, s1 and so on follow the cache size,
    // so each name is unique on this connection.
    std::unique_ptr<StatementEngine> prepare(std::string_view sql) override {
        auto known = prepared_.find(std::string(sql));
        if (known == prepared_.end()) {
            const NumberedSql numbered = postgresParameters(sql);
            const std::string name = "s" + std::to_string(prepared_.size());
            // Parameter types are left for the server to infer.
            checked(connection_,
                    PQprepare(connection_, name.c_str(), numbered.text.c_str(), 0, nullptr),
                    "prepare");
            known =
                prepared_.emplace(std::string(sql), Prepared{name, numbered.parameterCount}).first;
        }
        return std::make_unique<PostgresStatement>(connection_, known->second.name,
                                                   known->second.parameterCount);
    }

    const char* beginSql(bool immediate) const override {
        // Writers lock the rows their checks depend on; readers want figures that agree.
        return immediate ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
    }

    // A connection is usable only when it is connected, outside any transaction, and has nothing
    // waiting on its socket. The poll has a zero timeout, so it never blocks.
    bool usable() override {
        if (PQstatus(connection_) != CONNECTION_OK ||
            PQtransactionStatus(connection_) != PQTRANS_IDLE) {
            return false;
        }
        // Nothing is sent to an idle connection of ours unless the server is closing it
        // (shut down, restarted, or the backend terminated).
        pollfd socket{PQsocket(connection_), POLLIN, 0};
        return ::poll(&socket, 1, 0) == 0;
    }

private:
    struct Prepared {
        std::string name;
        int parameterCount;
    };
    PGconn* connection_ = nullptr;
    std::unordered_map<std::string, Prepared> prepared_;
};
} // namespace

// Parses the URI without connecting; on a parse error libpq's message is reported and then freed.
std::string postgresTargetProblem(const std::string& uri) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.c_str(), &error);
    if (!options) {
        std::string message = error ? trimmed(error) : "out of memory";
        PQfreemem(error);
        return "unreadable PostgreSQL URI: " + message;
    }
    bool password = false;
    // Any password keyword with a non-empty value gets the URI refused.
    for (const PQconninfoOption* option = options; option->keyword; ++option) {
        if (std::string_view(option->keyword) == "password" && option->val && *option->val) {
            password = true;
        }
    }
    PQconninfoFree(options);
    return password ? "a password does not belong in the database URI (anyone can read the "
                      "command line); put it in PGPASSFILE or PGPASSWORD"
                    : "";
}

PGconn* connectPostgres(const std::string& uri, std::string& error) {
    // The URI is passed as dbname with expand_dbname set to 1, so libpq reads it as a whole
    // connection string. Settings in the URI take precedence over the two keys listed before it.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {connectSeconds, "velmora-service", uri.c_str(), nullptr};
    PGconn* connection = PQconnectdbParams(keys, values, 1);
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        // Even a failed connection object is finished before null is returned.
        error = connection ? trimmed(PQerrorMessage(connection)) : "out of memory";
        PQfinish(connection);
        return nullptr;
    }
    PQsetNoticeProcessor(connection, ignoreNotice, nullptr);
    return connection;
}

std::unique_ptr<ConnectionEngine> openPostgres(const std::string& uri) {
    // Refuses an unusable URI before any connection attempt.
    if (const std::string problem = postgresTargetProblem(uri); !problem.empty()) {
        throw DatabaseError(problem);
    }
    return std::make_unique<PostgresConnection>(uri);
}

// Walks the SQL once and tracks whether it is inside single or double quotes. Only the same kind
// of quote closes, so a doubled quote leaves and then re-enters the quoted text.
NumberedSql postgresParameters(std::string_view sql) {
    NumberedSql numbered;
    numbered.text.reserve(sql.size());
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
            int number = 0;
            const auto [end, error] =
                std::from_chars(sql.data() + i + 1, sql.data() + sql.size(), number);
            numbered.text += '$';
            numbered.text.append(sql.data() + i + 1, end);
            numbered.parameterCount = std::max(numbered.parameterCount, number);
            // Moves to the last digit, so the loop's ++i continues just after it.
            i = static_cast<std::size_t>(end - sql.data()) - 1;
            continue;
        }
        numbered.text += c;
    }
    return numbered;
}

} // namespace velmora::service
