#pragma once
// Talking to a running velmora-service the way the client does: GET of a composed URL, the body
// converted from UTF-8 to GBK and split at one-byte separators.
#include "net/request.h"
#include "protocol/encoding.h"
#include "support/service_process.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace velmora::service::testing {

using velmora::testing::ServiceProcess;

struct HttpReply {
    int status = 0;                                 // 0 when no answer came
    std::string body;                               // as sent: UTF-8
    Text text() const { return decodeReply(body); } // GBK, as the client reads it
};

// `target` is sent exactly as written (the client does not escape its values).
inline HttpReply get(const std::string& hostPort, const std::string& target) {
    httplib::Client client("http://" + hostPort);
    client.set_url_encode(false);
    client.set_connection_timeout(30);
    client.set_read_timeout(60);
    const auto result = client.Get(target.c_str());
    if (!result) {
        return {};
    }
    return {result->status, result->body};
}

inline HttpReply get(const ServiceProcess& service, const std::string& target) {
    return get(service.hostPort(), target);
}

// The reply to `target` once `arrived(reply)` holds, or the last reply after 20 s: a service on
// a shared database hears of draws another process imported a moment after their commit.
template <typename Condition>
HttpReply getOnce(const ServiceProcess& service, const std::string& target, Condition arrived) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    HttpReply reply = get(service, target);
    while (!arrived(reply) && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
        reply = get(service, target);
    }
    return reply;
}

// A UTF-8 text in request form.
inline std::string form(const std::string& utf8) {
    Text encoded = base64Encode(utf8);
    for (char& c : encoded) {
        if (c == '+') {
            c = '@';
        }
    }
    return encoded;
}

inline std::string gbk(const std::string& utf8) {
    return utf8ToGbk(utf8);
}

inline std::string loginTarget(const std::string& account, const std::string& password) {
    return "/payjs/dl.php?zh=" + form(account) + "&mm=" + form(password) + "&lx=qelvarin";
}

inline std::string walletTarget(const std::string& account, const std::string& password) {
    return loginTarget(account, password) + "&cz=tx";
}

inline std::string withdrawalTarget(const std::string& account, const std::string& password,
                                    const std::string& amount, const std::string& payoutUtf8) {
    return "/payjs/zc.php?zh=" + form(account) + "&mm=" + form(password) + "&tx=" + amount +
           "&txzh=" + form(payoutUtf8) + "&lx=qelvarin&cz=tx";
}

inline std::string lotteryTarget(const std::string& library, bool recommendation,
                                 const std::string& account = "",
                                 const std::string& password = "1") {
    return "/soft/qelvarin/php/index.php?zh=" + account + "&mm=" + password + "&sc=" + library +
           (recommendation ? "&kz=2" : "");
}

// One service shared by a suite whose tests only read from it, started with `options()` by
// the suite's first test (after the base's SetUp, which may choose its database or skip): a
// service per test would spend most of the suite's time starting up.
template <velmora::testing::ServiceOptions (*options)(), typename Base = ::testing::Test>
class SharedService : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (!service && !::testing::Test::IsSkipped()) {
            service = new ServiceProcess(options());
        }
    }
    static void TearDownTestSuite() {
        delete service;
        service = nullptr;
    }
    static inline ServiceProcess* service = nullptr;
};

// The official results file the repository carries (service/data/qxc-draws.csv).
inline std::string realDrawsFile() {
    return VELMORA_REPOSITORY_DRAWS;
}

} // namespace velmora::service::testing
