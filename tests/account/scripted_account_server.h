#pragma once
// A small scripted HTTP peer on 127.0.0.1 for the account tests: it answers each path from a
// queue of replies (then a default), records every request in arrival order, and can hold its
// answers back until the test lets them go.
#include "net/encoding.h"

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::testing {

struct RecordedRequest {
    std::string path;
    std::vector<std::pair<std::string, std::string>> query; // in the order sent, not decoded

    // The raw value of the first parameter of that name; empty when absent.
    std::string value(const std::string& name) const {
        for (const auto& [key, value] : query) {
            if (key == name) {
                return value;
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
};

class ScriptedAccountServer {
public:
    static constexpr const char* loginPath = "/payjs/dl.php";
    static constexpr const char* changePath = "/payjs/zc.php";
    static constexpr const char* drawsPath = "/soft/qelvarin/php/index.php";

    ScriptedAccountServer() {
        m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            answer(request, response);
        });
        // Bound and listening from here on; connections wait in the backlog until accepted.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~ScriptedAccountServer() {
        release();
        m_server.stop();
        m_thread.join();
    }
    ScriptedAccountServer(const ScriptedAccountServer&) = delete;
    ScriptedAccountServer& operator=(const ScriptedAccountServer&) = delete;

    Text hostPort() const { return "127.0.0.1:" + std::to_string(m_port); }

    // Bodies are sent as they are (UTF-8, as the service speaks).
    void queueReply(const std::string& path, const std::string& body) {
        std::lock_guard lock(m_mutex);
        m_queued[path].push_back(body);
    }
    void setDefaultReply(const std::string& path, const std::string& body) {
        std::lock_guard lock(m_mutex);
        m_defaults[path] = body;
    }
    // Answers wait until release(); requests are still recorded as they arrive.
    void hold() {
        std::lock_guard lock(m_mutex);
        m_holding = true;
    }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_holding = false;
        }
        m_released.notify_all();
    }

    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(m_mutex);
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

private:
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

    void answer(const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(m_mutex);
        m_requests.push_back({request.path, splitQuery(request.target)});
        m_released.wait(lock, [this] { return !m_holding; });
        std::string body;
        auto queued = m_queued.find(request.path);
        if (queued != m_queued.end() && !queued->second.empty()) {
            body = queued->second.front();
            queued->second.pop_front();
        } else if (auto fallback = m_defaults.find(request.path); fallback != m_defaults.end()) {
            body = fallback->second;
        } else {
            response.status = 404;
            return;
        }
        response.set_content(body, "text/html; charset=utf-8");
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_holding = false;
    std::map<std::string, std::deque<std::string>> m_queued;
    std::map<std::string, std::string> m_defaults;
    std::vector<RecordedRequest> m_requests;
};

} // namespace velmora::testing
