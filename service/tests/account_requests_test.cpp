// Login, verification and password change, and the member commands.
#include "service_engines.h"
#include "service_http.h"

#include "account/account_request_rules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace velmora::service::testing {
namespace {

// Runs each test on every engine, and each test starts with member 张三 whose password is abc.
class Accounts : public OnEachEngine {
protected:
    void SetUp() override { ASSERT_TRUE(service.addMember("张三", "abc")); }

    // The reply as the account worker judges it.
    AccountReply judged(RequestMode mode, const std::string& target) {
        return judgeAccountReply(mode, get(service, target).text());
    }
    Text status(const std::string& target) {
        // The first '*'-separated field of the reply is its status, such as "ok", "cw" or "sb"; an
        // empty reply gives an empty Text.
        const auto fields = splitText(get(service, target).text(), '*');
        return fields.empty() ? Text() : fields[0];
    }

    ServiceProcess service;
};

TEST_P(Accounts, LoginAnswersOkWithAMessage) {
    const AccountReply answer = judged(RequestMode::login, loginTarget("张三", "abc"));
    EXPECT_EQ(answer.action, ReplyAction::loggedIn);
    EXPECT_FALSE(answer.message.empty());
    EXPECT_EQ(judged(RequestMode::verification, loginTarget("张三", "abc")).action,
              ReplyAction::nothing)
        << "a verification that holds changes nothing";
}

TEST_P(Accounts, LoginRefusalsAnswerCwWithAReason) {
    const std::string account = form("张三");
    const std::string password = form("abc");
    // Each of these must be refused at login and at verification: a wrong password, an unknown
    // account, a password in different case, an empty password, an empty account, a missing or
    // foreign lx, a missing mm, an account of "!!!", and a wrong one-character password.
    for (const std::string& target : {
             loginTarget("张三", "abd"),
             loginTarget("李四", "abc"),
             loginTarget("张三", "ABC"),
             "/payjs/dl.php?zh=" + account + "&mm=&lx=qelvarin",
             "/payjs/dl.php?zh=&mm=" + password + "&lx=qelvarin",
             "/payjs/dl.php?zh=" + account + "&mm=" + password,
             "/payjs/dl.php?zh=" + account + "&mm=" + password + "&lx=other",
             "/payjs/dl.php?zh=" + account + "&lx=qelvarin",
             "/payjs/dl.php?zh=!!!&mm=" + password + "&lx=qelvarin",
             "/payjs/dl.php?zh=" + account + "&mm=1&lx=qelvarin",
         }) {
        const AccountReply answer = judged(RequestMode::login, target);
        EXPECT_EQ(answer.action, ReplyAction::refused) << target;
        EXPECT_FALSE(answer.message.empty()) << target;
        EXPECT_EQ(judged(RequestMode::verification, target).action, ReplyAction::refused)
            << "a verification that fails logs the member out: " << target;
    }
}

TEST_P(Accounts, PasswordChangeNeedsTheCurrentPassword) {
    // cz=mm asks to change the password to xyz; ymm carries the current password as proof.
    const std::string change =
        "/payjs/zc.php?zh=" + form("张三") + "&mm=" + form("xyz") + "&lx=qelvarin&cz=mm";
    EXPECT_EQ(status(change), "sb") << "no proof";
    EXPECT_EQ(status(change + "&ymm="), "sb") << "empty proof";
    EXPECT_EQ(status(change + "&ymm=" + form("abd")), "sb") << "wrong proof";
    // None of the refused changes took effect.
    EXPECT_EQ(status(loginTarget("张三", "abc")), "ok") << "unchanged";

    const AccountReply changed =
        judged(RequestMode::changePassword, change + "&ymm=" + form("abc"));
    EXPECT_EQ(changed.action, ReplyAction::passwordChanged);
    EXPECT_FALSE(changed.message.empty());
    // After the change the old password is refused and the new one logs in.
    EXPECT_EQ(status(loginTarget("张三", "abc")), "cw");
    EXPECT_EQ(status(loginTarget("张三", "xyz")), "ok");
}

TEST_P(Accounts, PasswordChangeRefusesNewPasswordsTheClientCannotType) {
    const std::string proof = "&lx=qelvarin&cz=mm&ymm=" + form("abc");
    // An empty password, six ASCII bytes, three Chinese characters (six GBK bytes) and a raw "***"
    // holding the reply separator are each refused.
    for (const std::string& newPassword :
         {std::string(), form("123456"), form("密码密"), std::string("***")}) {
        EXPECT_EQ(status("/payjs/zc.php?zh=" + form("张三") + "&mm=" + newPassword + proof), "sb")
            << newPassword;
    }
    EXPECT_EQ(status(loginTarget("张三", "abc")), "ok");
}

TEST_P(Accounts, UnknownActionsOfTheChangeScriptAreRefused) {
    // Without a cz parameter the change script makes no change and answers sb.
    EXPECT_EQ(status("/payjs/zc.php?zh=" + form("张三") + "&mm=" + form("abc") + "&lx=qelvarin"),
              "sb");
}

TEST_P(Accounts, AddMemberKeepsToWhatTheClientsEditBoxesHold) {
    EXPECT_FALSE(service.addMember("张三", "def")) << "exists already";
    EXPECT_FALSE(service.addMember("张三丰啊", "abc")) << "8 GBK bytes";
    EXPECT_FALSE(service.addMember("abc", "123456")) << "6-byte password";
    EXPECT_FALSE(service.addMember("a*b", "1")) << "reply separator";
    EXPECT_FALSE(service.addMember("😀", "1")) << "no GBK form";
    EXPECT_TRUE(service.addMember("王小二", "12345")) << "6 and 5 bytes";
    EXPECT_EQ(status(loginTarget("王小二", "12345")), "ok");
}

TEST_P(Accounts, PasswordsAreStoredOnlyAsSaltedHashes) {
    ASSERT_TRUE(service.addMember("李四", "abc"));
    // The withdrawals command runs while the service holds the database open; exit status 0 shows
    // the data can be read alongside it.
    const auto dump = service.run({"withdrawals"}); // the database is in use and readable
    EXPECT_EQ(dump.exitStatus, 0);
    if (onPostgres()) {
        // On PostgreSQL the column is checked directly: both members' hashes carry the
        // pbkdf2-sha256$ prefix and neither contains the password.
        const auto hashes = storedColumn(service, "SELECT password_hash FROM members");
        ASSERT_EQ(hashes.size(), 2u);
        for (const std::string& hash : hashes) {
            EXPECT_EQ(hash.rfind("pbkdf2-sha256$", 0), 0u) << hash;
            EXPECT_EQ(hash.find("abc"), std::string::npos) << hash;
        }
        return;
    }
    // On SQLite the raw bytes are scanned, including the -wal file, where recent writes can sit
    // before a checkpoint; a missing file reads as empty.
    std::ifstream file(service.databasePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::ifstream wal(service.databasePath() + "-wal", std::ios::binary);
    const std::string walBytes((std::istreambuf_iterator<char>(wal)),
                               std::istreambuf_iterator<char>());
    const auto count = [](const std::string& haystack, const std::string& needle) {
        std::size_t n = 0;
        // Searching again one byte past each match counts overlapping occurrences too.
        for (auto at = haystack.find(needle); at != std::string::npos;
             at = haystack.find(needle, at + 1)) {
            ++n;
        }
        return n;
    };
    // No "abc" may appear anywhere, while the hash prefix must appear at least once for each of
    // the two members.
    EXPECT_EQ(count(bytes + walBytes, "abc"), 0u);
    EXPECT_GE(count(bytes + walBytes, "pbkdf2-sha256$"), 2u);
}

// Instantiates the fixture's tests for each engine.
VELMORA_ON_EACH_ENGINE(Accounts);

} // namespace
} // namespace velmora::service::testing
