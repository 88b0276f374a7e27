#pragma once
// Drives HTTP servers over loopback with persistent HTTP/1.1 connections, one thread each, and
// measures requests/s and latency percentiles.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::bench {

struct Endpoint {
    std::string host;
    int port = 0;
};

// "HOST:PORT" as the service prints it.
Endpoint endpointOf(const std::string& hostPort);

// One keep-alive connection that sends GETs and reads replies with a Content-Length.
class Connection {
public:
    explicit Connection(const Endpoint& endpoint);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();
    bool ok() const { return m_socket >= 0; }
    const std::string& lastBody() const { return m_lastBody; }
    // The status line and header lines of the last reply.
    const std::string& lastHead() const { return m_lastHead; }

    // The status code, or nothing when the connection failed.
    std::optional<int> get(const std::string& request);

private:
    bool sendAll(const std::string& data);
    bool receive();

    int m_socket = -1;
    std::string m_buffer;
    std::string m_lastBody;
    std::string m_lastHead;
};

struct Result {
    double requestsPerSecond = 0;
    double p50Ms = 0, p99Ms = 0, maxMs = 0;
    long errors = 0;
    long requests = 0;
};

// What one connection asks next: its index and how many requests it has sent so far.
using TargetSource = std::function<std::string(int connection, long sent)>;
// Whether a reply counts as done (else it is an error); by default a status of 200.
using ReplyCheck = std::function<bool(int status, const std::string& body)>;

// `connections` clients for `seconds` after a short warm-up, connection c on endpoint
// c % endpoints.size(); `headerLines` ("Name: value\r\n" each) go into every request.
Result drive(const std::vector<Endpoint>& endpoints, const TargetSource& target, int connections,
             double seconds, const ReplyCheck& done = {}, const std::string& headerLines = {});
// The same target on every request of one endpoint.
Result drive(const Endpoint& endpoint, const std::string& target, int connections, double seconds);

void printHeader();
void printRow(const char* name, const Result& r);

} // namespace velmora::bench
