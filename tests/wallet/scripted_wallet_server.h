#pragma once
// A small HTTP server on 127.0.0.1 that answers the wallet's two requests from a script and
// records every request it gets, for replies the reference service never sends.
#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::testing {

struct RecordedRequest {
    std::string target;                             // path and query exactly as sent
    std::multimap<std::string, std::string> params; // query values, percent-decoded
    std::string param(const std::string& name) const {
        const auto found = params.find(name);
        return found == params.end() ? std::string() : found->second;
    }
};

class ScriptedWalletServer {
public:
    ScriptedWalletServer() {
        m_server.Get("/payjs/dl.php",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         answer(request, response, m_summaryRequests, m_summaryReply);
                     });
        m_server.Get("/payjs/zc.php",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         answer(request, response, m_withdrawalRequests, m_withdrawalReply);
                     });
        // The socket listens from here on; requests wait in its queue until the thread accepts.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~ScriptedWalletServer() {
        m_server.stop();
        m_thread.join();
    }
    ScriptedWalletServer(const ScriptedWalletServer&) = delete;
    ScriptedWalletServer& operator=(const ScriptedWalletServer&) = delete;

    std::string hostPort() const { return "127.0.0.1:" + std::to_string(m_port); }

    // Bodies in UTF-8, as the service sends them.
    void setSummaryReply(std::string body) {
        const std::lock_guard lock(m_mutex);
        m_summaryReply = std::move(body);
    }
    void setWithdrawalReply(std::string body) {
        const std::lock_guard lock(m_mutex);
        m_withdrawalReply = std::move(body);
    }
    std::vector<RecordedRequest> summaryRequests() const {
        const std::lock_guard lock(m_mutex);
        return m_summaryRequests;
    }
    std::vector<RecordedRequest> withdrawalRequests() const {
        const std::lock_guard lock(m_mutex);
        return m_withdrawalRequests;
    }

private:
    void answer(const httplib::Request& request, httplib::Response& response,
                std::vector<RecordedRequest>& log, const std::string& body) {
        const std::lock_guard lock(m_mutex);
        log.push_back({request.target, {request.params.begin(), request.params.end()}});
        response.set_content(body, "text/html; charset=utf-8");
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::string m_summaryReply;
    std::string m_withdrawalReply;
    std::vector<RecordedRequest> m_summaryRequests;
    std::vector<RecordedRequest> m_withdrawalRequests;
};

} // namespace velmora::testing
