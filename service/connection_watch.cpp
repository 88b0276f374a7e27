/*
 * Keeps one entry per open connection of an HTTP server, keyed by the library's connection
 * pointer, plus a count of open connections per address key. admit() only checks the limits
 * against those counts; opened() adds to them, closed() takes from them, and headersArrived() and
 * requestDone() decide whether the entry's deadline applies and when it ends. A sweeper thread,
 * started in the constructor and joined in the destructor, checks deadlines periodically under the
 * same mutex_ that guards both maps and stopping_.
 */
#include "service/connection_watch.h"

#include "service/event_log.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

namespace velmora::service {

namespace {
// Every family other than AF_INET6 is given the IPv4 length.
socklen_t lengthOf(const sockaddr* address) {
    return address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

// The descriptor still belongs to the same peer: the library may have closed it and a new
// connection may have been given the same number before closed() was reported.
bool stillConnectedTo(int socket, const sockaddr_storage& peer) {
    sockaddr_storage now{};
    socklen_t length = sizeof now;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&now), &length) != 0) {
        return false;
    }
    // Both the length and the raw address bytes must match, so the same host on another port
    // counts as a different peer.
    return length == lengthOf(reinterpret_cast<const sockaddr*>(&peer)) &&
           std::memcmp(&now, &peer, length) == 0;
}
} // namespace

std::string addressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                  sizeof text);
    } else if (address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                  sizeof text);
    }
    // `text` starts zeroed, so a family other than IPv4 or IPv6 yields an empty string.
    return text;
}

// sweeper_ is the last member declared, so the thread starts only after the maps, mutex and
// condition variable it uses exist.
ConnectionWatch::ConnectionWatch(ConnectionLimits limits, Metrics* metrics)
    : limits_(limits), metrics_(metrics), sweeper_([this] { sweep(); }) {}

// stopping_ is set under the mutex so the sweeper cannot check it and then miss the notification;
// the join runs before any member it uses is destroyed.
ConnectionWatch::~ConnectionWatch() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    sweeper_.join();
}

bool ConnectionWatch::admit(const sockaddr* address) {
    // The key is computed before the lock is taken, to keep the critical section short.
    const std::string text = addressKey(address, limits_.ipv6PrefixBits);
    const std::lock_guard lock(mutex_);
    // admit() reserves nothing; the counts rise only in opened().
    if (static_cast<int>(entries_.size()) >= limits_.maxConnections) {
        refuse("connection_limit", text);
        return false;
    }
    const auto found = perAddress_.find(text);
    // With the default limit of 64, a 65th connection from the same address key is refused.
    if (found != perAddress_.end() && found->second >= limits_.maxConnectionsPerAddress) {
        refuse("address_limit", text);
        return false;
    }
    return true;
}

void ConnectionWatch::opened(const void* key, int socket, const sockaddr* address) {
    Entry entry;
    entry.socket = socket;
    entry.address = addressKey(address, limits_.ipv6PrefixBits);
    // The raw peer address is kept so the sweeper can later tell whether the descriptor still
    // belongs to this peer.
    std::memcpy(&entry.peer, address, lengthOf(address));
    entry.deadline = Clock::now() + limits_.headerDeadline;
    const std::lock_guard lock(mutex_);
    ++perAddress_[entry.address];
    entries_.insert_or_assign(key, std::move(entry));
    if (metrics_) {
        metrics_->connectionOpened();
    }
}

void ConnectionWatch::headersArrived(const void* key) {
    const std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(key); found != entries_.end()) {
        found->second.inRequest = true;
    }
}

void ConnectionWatch::requestDone(const void* key) {
    // With the defaults the next request must be complete 5000 + 10000 ms = 15 s after this one
    // ends.
    const auto deadline = Clock::now() + limits_.keepAliveIdle + limits_.headerDeadline;
    const std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(key); found != entries_.end()) {
        found->second.inRequest = false;
        found->second.deadline = deadline;
    }
}

void ConnectionWatch::closed(const void* key) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return;
    }
    const auto count = perAddress_.find(found->second.address);
    // A key is removed once its count drops to zero, so perAddress_ holds only addresses with open
    // connections.
    if (count != perAddress_.end() && --count->second <= 0) {
        perAddress_.erase(count);
    }
    entries_.erase(found);
    if (metrics_) {
        metrics_->connectionClosed();
    }
}

void ConnectionWatch::sweep() {
    // With the default 10 s deadline, 10000 / 8 = 1250 ms is clamped down to 250 ms.
    const auto period = std::clamp(limits_.headerDeadline / 8, std::chrono::milliseconds(20),
                                   std::chrono::milliseconds(250));
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The wait releases the mutex; the destructor's notify ends it early, and an early wake
        // only makes dropLate run sooner.
        wake_.wait_for(lock, period);
        if (!stopping_) {
            dropLate(Clock::now());
        }
    }
}

void ConnectionWatch::dropLate(Clock::time_point now) {
    for (auto& [key, entry] : entries_) {
        // dropped makes each entry shut down at most once; the entry itself stays until closed()
        // removes it.
        if (entry.inRequest || entry.dropped || now < entry.deadline) {
            continue;
        }
        entry.dropped = true;
        // The library sees the end of the stream on its next read and closes the connection
        // itself, so the descriptor stays its own to close.
        if (stillConnectedTo(entry.socket, entry.peer)) {
            shutdown(entry.socket, SHUT_RDWR);
            refuse("header_deadline", entry.address);
        }
    }
}

// Both callers hold mutex_, so metrics and log calls are serialized.
void ConnectionWatch::refuse(const char* reason, const std::string& address) {
    if (metrics_) {
        metrics_->countRefusedConnection(reason);
    }
    refusalLog_.refused(reason, address);
}

} // namespace velmora::service
