#pragma once
// This instance's view of the draws generation (draws.h), kept current without a query per
// request where the database is shared: on PostgreSQL a listener connection hears each change
// (the transaction that advances the generation notifies on commit) and reads the new value.
// While the listener is not connected, and on SQLite, where the query is in-process and cheap,
// there is no view and callers query the database.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace velmora::service {

class DrawsGenerationWatch {
public:
    explicit DrawsGenerationWatch(const std::string& target);
    DrawsGenerationWatch(const DrawsGenerationWatch&) = delete;
    DrawsGenerationWatch& operator=(const DrawsGenerationWatch&) = delete;
    ~DrawsGenerationWatch();

    std::optional<std::int64_t> current() const;

private:
    void listen();
    // Waits up to `seconds` unless stopped first; false once stopping.
    bool pause(int seconds);

    std::string target_;
    std::atomic<bool> known_{false};
    std::atomic<std::int64_t> generation_{0};
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread listener_;
};

} // namespace velmora::service
