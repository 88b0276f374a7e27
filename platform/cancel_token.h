#pragma once
// The one way to tell work off the GUI thread to give up. Copies share one flag: the task keeps
// one, the work gets one, and whoever gives the task up sets it from the GUI thread. A transfer
// takes the flag itself (HttpExchange::cancelled, fetchUrlBytes) and gives up within about a
// second; other work looks at cancelled() between its steps.
#include <atomic>
#include <memory>

namespace velmora {

class CancelToken {
public:
    CancelToken() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { m_flag->store(true); }
    bool cancelled() const { return m_flag->load(); }
    // For the HTTP client; it lives as long as any copy of the token.
    const std::atomic<bool>* flag() const { return m_flag.get(); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

} // namespace velmora
