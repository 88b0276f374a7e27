#pragma once
// A small HTTP server on 127.0.0.1 (free port) that answers from a script, for replies the
// reference service never sends and for watching exactly what the client asks.
//
//   ScriptedHttpServer server;
//   server.answer("/a", "body");                     // every request to /a, 200, UTF-8 HTML
//   server.answer("/b", [](const httplib::Request& r) { return r.get_param_value("x"); });
//   server.answer("/c", ScriptedReply{"gone", "text/html", 404});
//   server.queueReply("/a", "once");                 // sent before /a's standing answer
//   server.hold("/a"); ... server.release();         // answers to /a wait until released
//   server.holdFor("/a", 30s);                       // ... or until 30 s have passed
//   server.requestsTo("/a")                          // what came, in arrival order
//   server.route("/d", [](const auto& request, auto& response) { response.set_redirect("/a"); });
//                                                    // any reply httplib can make
//   ScriptedHttpServer v6("::1"); v6.bound()         // another loopback address, if there is one
//
// Paths without a script get 404. Every request is recorded when it arrives, held or not.
#include "protocol/encoding.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velmora::testing {

struct ScriptedReply {
    std::string body; // sent as it is; the service speaks UTF-8
    std::string contentType = "text/html; charset=utf-8";
    int status = 200;
};

struct RecordedRequest {
    std::string target;                                     // path and query exactly as sent
    std::string path;                                       // without the query
    std::vector<std::pair<std::string, std::string>> query; // in the order sent, not decoded
    std::multimap<std::string, std::string> params;         // query values, percent-decoded

    // The raw value of the first parameter of that name; empty when absent.
    std::string value(const std::string& name) const {
        for (const auto& [key, raw] : query) {
            if (key == name) {
                return raw;
            }
        }
        return {};
    }
    bool has(const std::string& name) const {
        for (const auto& entry : query) {
            if (entry.first == name) {
                return true;
            }
        }
        return false;
    }
    // The percent-decoded value of a parameter of that name; empty when absent.
    std::string param(const std::string& name) const {
        const auto found = params.find(name);
        return found == params.end() ? std::string() : found->second;
    }
};

class ScriptedHttpServer {
public:
    using Answer = std::function<std::string(const httplib::Request&)>;
    using Route = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit ScriptedHttpServer(std::string address = "127.0.0.1") : m_address(std::move(address)) {
        m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            serve(request, response);
        });
        // Bound and listening from here on; connections wait in the backlog until accepted.
        m_port = m_server.bind_to_any_port(m_address);
        if (!bound()) {
            return; // a machine without that address
        }
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() only reaches a server that runs, so the destructor must not come before that.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~ScriptedHttpServer() {
        release();
        m_server.stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    bool bound() const { return m_port > 0; }
    Text hostPort() const {
        const bool ipv6 = m_address.find(':') != std::string::npos;
        return (ipv6 ? "[" + m_address + "]" : m_address) + ":" + std::to_string(m_port);
    }
    Text url(const std::string& pathAndQuery) const {
        return "http://" + hostPort() + pathAndQuery;
    }

    // The path's standing answer, sent whenever its queue is empty.
    void answer(const std::string& path, std::string utf8Body) {
        answer(path, ScriptedReply{std::move(utf8Body)});
    }
    void answer(const std::string& path, ScriptedReply reply) {
        setAnswer(path, [reply = std::move(reply)](const httplib::Request&) { return reply; });
    }
    void answer(const std::string& path, Answer answer) {
        setAnswer(path, [answer = std::move(answer)](const httplib::Request& request) {
            return ScriptedReply{answer(request)};
        });
    }
    // The path's standing reply, made by `route` itself (headers, redirects, streamed bodies).
    void route(const std::string& path, Route route) {
        const std::lock_guard lock(m_mutex);
        m_routes[path] = std::move(route);
    }
    // Sent once, after the replies queued before it and before the standing answer.
    void queueReply(const std::string& path, std::string utf8Body) {
        const std::lock_guard lock(m_mutex);
        m_queued[path].push_back(ScriptedReply{std::move(utf8Body)});
    }

    // Answers wait until release(): all of them, or only those to one path.
    void hold() {
        const std::lock_guard lock(m_mutex);
        m_holdingAll = true;
    }
    void hold(const std::string& path) {
        const std::lock_guard lock(m_mutex);
        m_heldPaths.insert(path);
    }
    // Answers to the path wait until release() or until `limit` has passed, as from a service
    // that answers very late.
    void holdFor(const std::string& path, std::chrono::milliseconds limit) {
        const std::lock_guard lock(m_mutex);
        m_heldPaths.insert(path);
        m_holdLimits[path] = limit;
    }
    void release() {
        {
            const std::lock_guard lock(m_mutex);
            m_holdingAll = false;
            m_heldPaths.clear();
            m_holdLimits.clear();
        }
        m_changed.notify_all();
    }

    std::vector<RecordedRequest> requests() const {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::vector<RecordedRequest> requestsTo(const std::string& path) const {
        std::vector<RecordedRequest> matching;
        for (RecordedRequest& request : requests()) {
            if (request.path == path) {
                matching.push_back(std::move(request));
            }
        }
        return matching;
    }
    // Path and query of every request, in arrival order.
    std::vector<std::string> targets() const {
        std::vector<std::string> sent;
        for (const RecordedRequest& request : requests()) {
            sent.push_back(request.target);
        }
        return sent;
    }
    void clearRequests() {
        const std::lock_guard lock(m_mutex);
        m_requests.clear();
    }

    // Blocks the calling thread; false when fewer came within the bound.
    bool waitForRequests(const std::string& path, std::size_t count,
                         std::chrono::milliseconds bound = std::chrono::seconds(20)) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] { return countTo(path) >= count; });
    }
    bool waitForAnswers(const std::string& path, std::size_t count,
                        std::chrono::milliseconds bound = std::chrono::seconds(20)) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] { return m_answered[path] >= count; });
    }

private:
    using Script = std::function<ScriptedReply(const httplib::Request&)>;

    void setAnswer(const std::string& path, Script script) {
        const std::lock_guard lock(m_mutex);
        m_answers[path] = std::move(script);
    }

    static std::vector<std::pair<std::string, std::string>> splitQuery(const std::string& target) {
        std::vector<std::pair<std::string, std::string>> query;
        const auto mark = target.find('?');
        if (mark == std::string::npos) {
            return query;
        }
        std::size_t start = mark + 1;
        while (start <= target.size()) {
            auto end = target.find('&', start);
            if (end == std::string::npos) {
                end = target.size();
            }
            const std::string piece = target.substr(start, end - start);
            const auto equals = piece.find('=');
            query.emplace_back(piece.substr(0, equals),
                               equals == std::string::npos ? "" : piece.substr(equals + 1));
            start = end + 1;
        }
        return query;
    }

    std::size_t countTo(const std::string& path) const {
        std::size_t count = 0;
        for (const RecordedRequest& request : m_requests) {
            count += request.path == path ? 1 : 0;
        }
        return count;
    }

    bool held(const std::string& path) const { return m_holdingAll || m_heldPaths.contains(path); }

    void serve(const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(m_mutex);
        m_requests.push_back({request.target,
                              request.path,
                              splitQuery(request.target),
                              {request.params.begin(), request.params.end()}});
        m_changed.notify_all();
        if (const auto limit = m_holdLimits.find(request.path); limit != m_holdLimits.end()) {
            m_changed.wait_for(lock, limit->second, [&] { return !held(request.path); });
        } else {
            m_changed.wait(lock, [&] { return !held(request.path); });
        }

        if (auto routed = m_routes.find(request.path); routed != m_routes.end()) {
            const Route route = routed->second;
            lock.unlock();
            route(request, response);
            lock.lock();
            m_answered[request.path]++;
            m_changed.notify_all();
            return;
        }
        std::optional<ScriptedReply> reply;
        if (auto queued = m_queued.find(request.path);
            queued != m_queued.end() && !queued->second.empty()) {
            reply = std::move(queued->second.front());
            queued->second.pop_front();
        } else if (auto found = m_answers.find(request.path); found != m_answers.end()) {
            const Script script = found->second;
            // Outside the lock: a scripted answer may wait for the test, which reads the record.
            lock.unlock();
            reply = script(request);
            lock.lock();
        }
        if (reply) {
            response.status = reply->status;
            response.set_content(reply->body, reply->contentType.c_str());
        } else {
            response.status = 404;
        }
        m_answered[request.path]++;
        m_changed.notify_all();
    }

    std::string m_address;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holdingAll = false;
    std::set<std::string> m_heldPaths;
    std::map<std::string, std::chrono::milliseconds> m_holdLimits;
    std::map<std::string, Script> m_answers;
    std::map<std::string, Route> m_routes;
    std::map<std::string, std::deque<ScriptedReply>> m_queued;
    std::map<std::string, std::size_t> m_answered;
    std::vector<RecordedRequest> m_requests;
};

} // namespace velmora::testing
