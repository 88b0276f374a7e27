// Malformed requests get a well-formed refusal or a 4xx and never stop the service; the data
// survives a hard kill; a stop signal ends the service cleanly.
#include "service_engines.h"
#include "service_http.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

namespace velmora::service::testing {
namespace {

// Each class gets its own VELMORA_ON_EACH_ENGINE line at the end, so its tests run once on SQLite
// and once on PostgreSQL.
class Durability : public OnEachEngine {};
class Shutdown : public OnEachEngine {};

// A malformed request target, on each engine.
class EngineAndTarget : public ::testing::TestWithParam<std::tuple<StorageEngine, std::string>> {
protected:
    // The EngineChoice member is built in the constructor, before SharedService's SetUp starts the
    // shared service, so that service runs on this engine. SetUp skips the test first on
    // PostgreSQL when no server can be started.
    EngineAndTarget() : m_engineChoice(std::get<0>(GetParam())) {}
    void SetUp() override { skipWithoutPostgres(std::get<0>(GetParam())); }
    const std::string& target() const { return std::get<1>(GetParam()); }

private:
    EngineChoice m_engineChoice;
};

// One demo service per engine answers every malformed target, instead of one service per target.
class Malformed : public SharedService<velmora::testing::withDemo, EngineAndTarget> {};

TEST_P(Malformed, IsRefusedInItsFormatOrWithA4xx) {
    const auto reply = get(*service, target());
    // Status 0 means no HTTP answer came at all, which counts as the service having stopped.
    ASSERT_NE(reply.status, 0) << "no answer";
    EXPECT_NE(reply.status, 500);
    // A 200 is allowed only when the body is a refusal in the client's text format; any other
    // reply must be in the 4xx range.
    if (reply.status == 200) {
        const Text text = reply.text();
        EXPECT_FALSE(text.empty());
        // A refusal: "status*message" for member requests, a plain text for lottery requests.
        const auto fields = splitText(text, '*');
        // Replies to /payjs/ targets must have exactly two "*"-separated fields with status cw or
        // sb. Other targets must return text with no "*" in it.
        if (target().rfind("/payjs/", 0) == 0) {
            ASSERT_EQ(fields.size(), 2u) << text;
            EXPECT_TRUE(fields[0] == "cw" || fields[0] == "sb") << text;
        } else {
            EXPECT_EQ(fields.size(), 1u) << text;
        }
    } else {
        EXPECT_GE(reply.status, 400);
        EXPECT_LT(reply.status, 500);
    }
    // Still serving.
    EXPECT_EQ(splitText(get(*service, loginTarget("demo", "12345")).text(), '*').at(0), "ok");
}

const std::string index = "/soft/qelvarin/php/index.php";
// A 6000-byte value, used for overlong fields.
const std::string longValue(6000, 'A');

// The targets cover missing and empty parameters, bad percent escapes, malformed base64 and a zero
// byte, SQL text in fields, overlong values and segments, repeated and hundreds of empty
// parameters, and non-numeric, negative, exponent and overflowing numbers.
std::vector<std::string> malformedTargets() {
    return {
        "/payjs/dl.php",
        "/payjs/dl.php?",
        "/payjs/dl.php?zh",
        "/payjs/dl.php?&&&=&",
        "/payjs/dl.php?zh=%ZZ&mm=%&lx=qelvarin",
        "/payjs/dl.php?zh=ZGVtbw===&mm=MTIzNDU=&lx=qelvarin",
        "/payjs/dl.php?zh=Z%00GVtbw==&mm=MTIzNDU=&lx=qelvarin",
        "/payjs/dl.php?zh=AA==&mm=MTIzNDU=&lx=qelvarin", // decodes to a zero byte
        "/payjs/dl.php?zh=%27%20OR%201%3D1--&mm=%27%20OR%20%271%27%3D%271&lx=qelvarin",
        "/payjs/dl.php?zh=" + form("demo' OR '1'='1") + "&mm=" + form("x' OR '1'='1") +
            "&lx=qelvarin",
        "/payjs/dl.php?zh=" + form("demo\"; DROP TABLE members; --") + "&mm=MTIzNDU=&lx=qelvarin",
        "/payjs/dl.php?zh=" + longValue + "&mm=" + longValue + "&lx=qelvarin",
        "/payjs/dl.php?zh=ZGVtbw==&mm=MTIzNDY=&lx=qelvarin&cz=tx&cz=tx" + std::string(300, '&'),
        "/payjs/zc.php",
        "/payjs/zc.php?cz=tx",
        "/payjs/zc.php?cz=mm",
        "/payjs/zc.php?zh=ZGVtbw==&mm=MTIzNDU=&lx=qelvarin&cz=tx&tx=1&txzh=%%%%",
        "/payjs/zc.php?zh=ZGVtbw==&mm=MTIzNDU=&lx=qelvarin&cz=tx&tx=1&txzh=" + longValue,
        "/payjs/zc.php?zh=ZGVtbw==&mm=MTIzNDU=&lx=qelvarin&cz=tx&tx=1e3&txzh=" + form("支付宝:a"),
        "/payjs/zc.php?zh=ZGVtbw==&mm=MTIzNDU=&lx=qelvarin&cz=tx&tx=%2D1&txzh=" + form("支付宝:a"),
        "/payjs/zc.php?zh=ZGVtbw==&mm=" + form("12345") + "&lx=qelvarin&cz=mm&ymm=" + longValue,
        index + "?zh=&mm=1&sc=abc&kz=2",
        index + "?zh=&mm=1&sc=0000&kz=2",
        index + "?zh=&mm=1&sc=37",
        index + "?zh=&mm=1&sc=-1&kz=2",
        index + "?zh=&mm=1&sc=99999999999999999999999&kz=2",
        index + "?zh=&mm=1&sc=1%27%3B%20DROP%20TABLE%20draws%3B--&kz=2",
        index + "?zh=%%%&mm=1&sc=1&kz=2",
        index + "?zh=" + longValue + "&mm=1&sc=1",
        index + "?zh=" + std::string(20000, 'B') + "&mm=1&sc=1",
        "/news/news.php?class2=1",
        "/soft/qelvarin/" + std::string(300, 'q') + ".html"};
}

// These are instantiated by hand instead of with VELMORA_ON_EACH_ENGINE because the parameter
// pairs each engine with every target.
INSTANTIATE_TEST_SUITE_P(SQLite, Malformed,
                         ::testing::Combine(::testing::Values(StorageEngine::sqlite),
                                            ::testing::ValuesIn(malformedTargets())));
INSTANTIATE_TEST_SUITE_P(PostgreSQL, Malformed,
                         ::testing::Combine(::testing::Values(StorageEngine::postgresql),
                                            ::testing::ValuesIn(malformedTargets())));

TEST_P(Durability, DataSurvivesAHardKill) {
    ServiceProcess service;
    ASSERT_TRUE(service.addMember("张三", "abc"));
    ASSERT_TRUE(service.addRebate("张三", "小王", "20"));
    // A withdrawal of 5 from the rebate of 20 must be accepted with "cg" before the kill.
    ASSERT_EQ(
        splitText(get(service, withdrawalTarget("张三", "abc", "5", "支付宝:a")).text(), '*').at(0),
        "cg");
    // The password change from "abc" to "new" must be accepted before the kill.
    ASSERT_EQ(splitText(get(service, "/payjs/zc.php?zh=" + form("张三") + "&mm=" + form("new") +
                                         "&lx=qelvarin&cz=mm&ymm=" + form("abc"))
                            .text(),
                        '*')
                  .at(0),
              "cg");
    const pid_t before = service.pid();
    // The process is killed without a clean stop, and start brings the service up again on the
    // same database.
    service.kill();
    service.start();
    EXPECT_NE(service.pid(), before);
    const Text summary = get(service, walletTarget("张三", "new")).text();
    // 15 is the rebate of 20 less the withdrawal of 5. It is followed by the 5 withdrawn, so both
    // the withdrawal and its effect survived.
    EXPECT_NE(summary.find("|15*5*"), Text::npos) << summary;
    // The old password is now refused with "cw", so the password change survived too.
    EXPECT_EQ(splitText(get(service, loginTarget("张三", "abc")).text(), '*').at(0), "cw");
}

TEST_P(Shutdown, TerminationSignalEndsTheServiceCleanly) {
    // Each signal gets a freshly started service.
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        ServiceProcess service;
        ASSERT_EQ(::kill(service.pid(), signalNumber), 0);
        int status = 0;
        // WIFEXITED with status 0 means the service exited normally on the signal, not that it was
        // ended by it.
        ASSERT_EQ(waitpid(service.pid(), &status, 0), service.pid());
        EXPECT_TRUE(WIFEXITED(status)) << signalNumber;
        EXPECT_EQ(WEXITSTATUS(status), 0) << signalNumber;
        // The database is consistent and still usable afterwards.
        EXPECT_TRUE(service.addMember("after", "1"));
    }
}

VELMORA_ON_EACH_ENGINE(Durability);
VELMORA_ON_EACH_ENGINE(Shutdown);

} // namespace
} // namespace velmora::service::testing
