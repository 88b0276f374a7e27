#include "service/draws_generation_watch.h"

#include "service/database.h"
#include "service/draws.h"
#include "service/postgres_engine.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <string_view>

namespace velmora::service {

namespace {
using Session = std::unique_ptr<PGconn, decltype(&PQfinish)>;

// How often a listener that lost its connection tries again, and how long it waits for news
// before looking whether it should stop.
constexpr int reconnectSeconds = 1;
constexpr int pollMilliseconds = 500;

std::optional<std::int64_t> readGeneration(PGconn* connection) {
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexec(connection, "SELECT value FROM meta WHERE key = 'draws_generation'"), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1) {
        return std::nullopt;
    }
    const char* text = PQgetvalue(result.get(), 0, 0);
    std::int64_t generation = 0;
    std::from_chars(text, text + PQgetlength(result.get(), 0, 0), generation);
    return generation;
}

bool listenTo(PGconn* connection) {
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexec(connection, (std::string("LISTEN ") + drawsChangedChannel).c_str()), &PQclear);
    return PQresultStatus(result.get()) == PGRES_COMMAND_OK;
}

// Takes the notifications that have arrived: `newest` becomes the highest generation they
// carry (or nullopt when one carried none it could read, so the caller asks).
void drainNews(PGconn* connection, bool& news, std::optional<std::int64_t>& newest) {
    while (PGnotify* notification = PQnotifies(connection)) {
        const std::string_view payload = notification->extra;
        std::int64_t generation = 0;
        const auto [end, error] =
            std::from_chars(payload.data(), payload.data() + payload.size(), generation);
        if (error != std::errc() || end != payload.data() + payload.size()) {
            newest.reset();
        } else if (!news || (newest && generation > *newest)) {
            newest = generation;
        }
        news = true;
        PQfreemem(notification);
    }
}

// Waits a while for news; false when the connection is lost.
bool takeNews(PGconn* connection, bool& news, std::optional<std::int64_t>& newest) {
    // News may have come in with the answer to the last query, before any wait.
    drainNews(connection, news, newest);
    if (news) {
        return true;
    }
    pollfd socket{PQsocket(connection), POLLIN, 0};
    if (::poll(&socket, 1, pollMilliseconds) > 0 && PQconsumeInput(connection) == 0) {
        return false;
    }
    drainNews(connection, news, newest);
    return PQstatus(connection) == CONNECTION_OK;
}
} // namespace

DrawsGenerationWatch::DrawsGenerationWatch(const std::string& target) : target_(target) {
    if (isPostgresTarget(target_)) {
        listener_ = std::thread(&DrawsGenerationWatch::listen, this);
    }
}

DrawsGenerationWatch::~DrawsGenerationWatch() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    if (listener_.joinable()) {
        listener_.join();
    }
}

std::optional<std::int64_t> DrawsGenerationWatch::current() const {
    if (!known_.load(std::memory_order_acquire)) {
        return std::nullopt;
    }
    return generation_.load(std::memory_order_acquire);
}

bool DrawsGenerationWatch::pause(int seconds) {
    std::unique_lock lock(mutex_);
    return !stop_.wait_for(lock, std::chrono::seconds(seconds), [this] { return stopping_; });
}

void DrawsGenerationWatch::listen() {
    for (bool running = true; running;) {
        std::string error;
        Session session(connectPostgres(target_, error), &PQfinish);
        // Listening first, then reading: a change committed in between is heard, not lost.
        std::optional<std::int64_t> generation;
        if (session && listenTo(session.get())) {
            generation = readGeneration(session.get());
        }
        while (generation) {
            generation_.store(*generation, std::memory_order_release);
            known_.store(true, std::memory_order_release);
            bool news = false;
            std::optional<std::int64_t> heard;
            while (!news && takeNews(session.get(), news, heard)) {
                const std::lock_guard lock(mutex_);
                if (stopping_) {
                    return;
                }
            }
            if (!news) {
                break;
            }
            generation = heard ? std::max(*heard, *generation) : readGeneration(session.get());
        }
        // Changes may pass unheard until the listener is back: until then, callers query.
        known_.store(false, std::memory_order_release);
        running = pause(reconnectSeconds);
    }
}

} // namespace velmora::service
