/*
 * Runs an httplib server on a loopback port chosen at bind time, served from its own thread, so
 * tests can script a reply for each path. The GET handler matches any path and appends the request
 * target to a shared list. Under the same mutex it looks up the bare path in the answer map: an
 * unknown path gets a 404, and a known one has its Answer called after the lock is released. The
 * constructor binds, starts the listening thread and waits for the server to run; the destructor
 * stops it and joins the thread. Answers can be set or replaced, and targets read or cleared,
 * while requests are being served.
 */
#pragma once
// A small HTTP server on 127.0.0.1 that answers each path with a scripted UTF-8 body and
// records every request target (path and query as sent).
#include "net/encoding.h"

#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::testing {

// Not copyable: the handler lambda and the thread both capture this, so a copy would point into
// the original.
class ScriptedServer {
public:
    using Answer = std::function<std::string(const httplib::Request&)>;

    ScriptedServer() {
        // The pattern ".*" routes every GET path here, so an unscripted path is still recorded
        // before it gets its 404.
        m_server.Get(R"(.*)", [this](const httplib::Request& request, httplib::Response& response) {
            // The Answer is copied out under the lock and called after it is released. An answer
            // that calls targets() or answer() then takes the non-recursive mutex again without
            // deadlocking.
            Answer answer;
            {
                const std::lock_guard lock(m_mutex);
                m_targets.push_back(request.target);
                // The lookup uses request.path, so "/a?x=1" is answered by the entry for "/a",
                // while the recorded target keeps "?x=1".
                const auto found = m_answers.find(request.path);
                if (found == m_answers.end()) {
                    response.status = 404;
                    return;
                }
                answer = found->second;
            }
            response.set_content(answer(request), "text/plain; charset=utf-8");
        });
        // m_port is set before the thread starts, so host() is already valid when the constructor
        // returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // The wait is bounded: if the server is not running after 10 s, the constructor returns
        // anyway.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~ScriptedServer() {
        // stop() must come first: listen_after_bind() blocks until the server stops, so join()
        // alone would wait forever.
        m_server.stop();
        m_thread.join();
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // The path's answer, a UTF-8 body as the service sends it.
    void answer(const std::string& path, std::string utf8Body) {
        // The body is moved into the lambda once, and every request to that path gets the same
        // body.
        answer(path, [body = std::move(utf8Body)](const httplib::Request&) { return body; });
    }
    void answer(const std::string& path, Answer answer) {
        const std::lock_guard lock(m_mutex);
        // A second call for the same path replaces the earlier answer.
        m_answers[path] = std::move(answer);
    }

    Text host() const { return "127.0.0.1:" + std::to_string(m_port); }

    std::vector<std::string> targets() const {
        const std::lock_guard lock(m_mutex);
        // Returns a copy taken under the lock, so the caller can iterate while the server keeps
        // recording.
        return m_targets;
    }
    // The requests the program itself sends, without the pages its HTML views load on their own.
    std::vector<std::string> serviceRequests() const {
        std::vector<std::string> requests;
        for (const std::string& target : targets()) {
            // A target counts as a page when it ends in ".html" or starts with the ycjg.php path,
            // query included, so "/x.html" and "/soft/qelvarin/php/ycjg.php?a=1" are both dropped.
            const bool page =
                target.ends_with(".html") || target.starts_with("/soft/qelvarin/php/ycjg.php");
            if (!page) {
                requests.push_back(target);
            }
        }
        return requests;
    }
    void clearTargets() {
        const std::lock_guard lock(m_mutex);
        m_targets.clear();
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    // mutable so the const targets() can lock it.
    mutable std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
    std::vector<std::string> m_targets;
};

} // namespace velmora::testing
