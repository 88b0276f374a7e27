// The saved login across program starts: the two files, the check boxes and automatic login.
#include "tests/account/account_fixture.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace velmora::testing {
namespace {

// Each saved-login test starts with a draws reply already in place on the scripted server, before
// any window is created.
class SavedLoginTest : public AccountFixture {
protected:
    void SetUp() override { server.answer(drawsPath, "2024001*1234567*note|"); }
    // Checks the four login-window controls in one call: the account text, the password text, and
    // the automatic-login and remember-password boxes.
    void expectRestored(const QString& accountText, const QString& password, bool autoLogin,
                        bool remember) {
        EXPECT_EQ(edit("账号编辑框")->text(), accountText);
        EXPECT_EQ(edit("密码编辑框")->text(), password);
        EXPECT_EQ(checkBox("自动登录选择框")->isChecked(), autoLogin);
        EXPECT_EQ(checkBox("记住密码选择框")->isChecked(), remember);
    }
};

// With neither saved file on disk, the start leaves every control empty, keeps both flags at "0"
// and sends no login.
TEST_F(SavedLoginTest, NoFilesRestoreNothingAndSendNothing) {
    createMainWindow();
    expectRestored("", "", false, false);
    // loginFlags holds the two flags as text in the settings file's order, automatic login first:
    // a settings file of "1*0" gives {"1","0"}.
    EXPECT_EQ(account().loginFlags(), (LoginFlags{"0", "0"}));
    EXPECT_FALSE(account().requestRunning());
    EXPECT_TRUE(server.requestsTo(loginPath).empty());
}

// Every case keeps the credentials file with "abc" and "123" and varies only the settings file.
// The password box is filled when the settings file is absent or its second field is 1. A login
// goes out only when the first field is 1.
TEST_F(SavedLoginTest, SettingsCombinationsAtStartUp) {
    // settings is the settings file's content, or nullopt for no file. password, autoLogin and
    // remember are the controls expected after the start, and flags is the expected loginFlags.
    struct Case {
        const char* name;
        std::optional<Text> settings;
        QString password;
        bool autoLogin, remember;
        LoginFlags flags;
    };
    const std::vector<Case> cases = {
        {"credentials only", std::nullopt, "123", false, false, {"0", "0"}},
        {"both 0", Text("0*0"), "", false, false, {"0", "0"}},
        {"remember only", Text("0*1"), "123", false, true, {"0", "1"}},
        {"auto without remember", Text("1*0"), "", true, false, {"1", "0"}},
    };
    for (const Case& c : cases) {
        // The previous case's window is destroyed and its settings file removed first, so nothing
        // carries over from one case to the next. The credentials file is written again for every
        // case.
        window.reset();
        std::filesystem::remove(savedPath(loginSettingsSuffix()));
        writeSavedCredentials(credentialsText("abc", "123"));
        if (c.settings) {
            writeLoginSettings(*c.settings);
        }
        // The refusing reply is there for the automatic-login case to receive. The count is taken
        // relative to loginsBefore because the server's log of requests spans all cases.
        server.queueReply(loginPath, "cw*no");
        const std::size_t loginsBefore = server.requestsTo(loginPath).size();
        createMainWindow();
        expectRestored("abc", c.password, c.autoLogin, c.remember);
        EXPECT_EQ(account().loginFlags(), c.flags) << c.name;
        // Waiting until no request runs lets an automatic login finish before the login requests
        // are counted.
        ASSERT_TRUE(waitUntil([&] { return !account().requestRunning(); }));
        const auto logins = server.requestsTo(loginPath);
        EXPECT_EQ(logins.size(), loginsBefore + (c.autoLogin ? 1 : 0)) << c.name;
        if (c.autoLogin) {
            // Sent with the password box as restored: empty.
            EXPECT_EQ(logins.back().value("mm"), "") << c.name;
        }
        // In no case does the start show the login window, not even after an automatic login has
        // been refused with "cw*no".
        EXPECT_FALSE(account().isVisible()) << c.name;
    }
}

// With "1*1" the saved account and password are sent in request form as zh and mm. The account
// becomes the state's accountParam and the clock starts. The window stays hidden, and exactly one
// box, titled "已登陆", is shown.
TEST_F(SavedLoginTest, AutomaticLoginAtStartUpGoesToTheStartUpBaseAndStaysHidden) {
    writeSavedCredentials(credentialsText("abc", "123"));
    writeLoginSettings("1*1");
    server.queueReply(loginPath, "ok*欢迎");
    createMainWindow();
    expectRestored("abc", "123", true, true);
    EXPECT_EQ(account().requestMode(), RequestMode::login);
    ASSERT_TRUE(waitUntil([&] { return !account().requestRunning(); }));
    const auto logins = server.requestsTo(loginPath);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].value("zh"), toRequestForm("abc"));
    EXPECT_EQ(logins[0].value("mm"), toRequestForm("123"));
    EXPECT_EQ(state.login.accountParam, toRequestForm("abc"));
    EXPECT_TRUE(clock()->isActive());
    EXPECT_FALSE(account().isVisible());
    // After an automatic login the identity's site base is the test server's own address, given by
    // no preparation call.
    EXPECT_EQ(account().accountIdentity().siteBase, "http://" + server.hostPort());
    EXPECT_EQ(boxTitles(), std::vector<QString>{QStringLiteral("已登陆")});
}

// Clicking automatic login also ticks remember ("1*1"). Unticking automatic login leaves remember
// ticked ("0*1"). Unticking remember clears automatic login as well ("0*0"). Every click rewrites
// the settings file.
TEST_F(SavedLoginTest, ClickingTheBoxesWritesTheSettingsAndTheNextStartFollowsThem) {
    createMainWindow();
    prepare(AccountMode::login);
    checkBox("自动登录选择框")->click();
    EXPECT_TRUE(checkBox("记住密码选择框")->isChecked());
    EXPECT_EQ(loginSettings(), "1*1");
    checkBox("自动登录选择框")->click();
    EXPECT_TRUE(checkBox("记住密码选择框")->isChecked());
    EXPECT_EQ(loginSettings(), "0*1");
    checkBox("自动登录选择框")->click();
    checkBox("记住密码选择框")->click();
    EXPECT_FALSE(checkBox("自动登录选择框")->isChecked());
    EXPECT_EQ(loginSettings(), "0*0");
    checkBox("记住密码选择框")->click();
    EXPECT_EQ(loginSettings(), "0*1");
    // The settings file ends up owner read-only, with permission bits 0400.
    struct stat status {};
    ASSERT_EQ(::stat(savedPath(loginSettingsSuffix()).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0400u);

    // With remember checked the whole login is kept, and the next start restores it.
    logIn(QStringLiteral("abc"), QStringLiteral("123"));
    // With remember ticked and automatic login off, the restart restores the login but sends
    // nothing, so the only login request is the one from logIn.
    restart();
    expectRestored("abc", "123", false, true);
    EXPECT_TRUE(server.requestsTo(loginPath).size() == 1u);
}

// Without remember, the credentials file keeps the account with an empty password field ("abc*").
// The file is owner read-only and encrypted, so its raw bytes do not contain the account text.
TEST_F(SavedLoginTest, ThePasswordIsKeptOnlyWhileTheMemberAsksForIt) {
    createMainWindow();
    logIn(QStringLiteral("abc"), QStringLiteral("123"));
    EXPECT_EQ(savedCredentials(), "abc*");
    struct stat status {};
    ASSERT_EQ(::stat(savedPath(savedCredentialsSuffix()).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0400u);
    const auto raw = readWholeFile(savedPath(savedCredentialsSuffix()));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->find("abc"), std::string::npos) << "the file is encrypted";
    // The restart restores exactly the saved "abc*": the account, an empty password and both boxes
    // unticked.
    restart();
    expectRestored("abc", "", false, false);

    // Remembered, then given up: the password leaves the disk at once.
    prepare(AccountMode::login);
    checkBox("记住密码选择框")->click();
    logIn(QStringLiteral("abc"), QStringLiteral("123"));
    EXPECT_EQ(savedCredentials(), "abc*123");
    // Unticking remember rewrites the file at once: the password goes and the account stays.
    checkBox("记住密码选择框")->click();
    EXPECT_EQ(savedCredentials(), "abc*");
}

// After a login without remember, ticking either box saves that login's password, whatever the
// password box holds by then. Only the automatic-login case makes the next start send it.
TEST_F(SavedLoginTest, TickingTheBoxesAfterALoginKeepsThatLoginForTheNextStart) {
    struct Case {
        const char* name;
        const char* box; // ticked after logging in without "记住密码"
        bool autoLogin;
    };
    for (const Case& c : {Case{"remember password", "记住密码选择框", false},
                          Case{"automatic login", "自动登录选择框", true}}) {
        // Both files and the window are cleared for each case, so the first case's ticked box does
        // not leak into the second.
        window.reset();
        std::filesystem::remove(savedPath(savedCredentialsSuffix()));
        std::filesystem::remove(savedPath(loginSettingsSuffix()));
        createMainWindow();
        logIn(QStringLiteral("abc"), QStringLiteral("123"));
        ASSERT_EQ(savedCredentials(), "abc*") << c.name;
        // What the boxes hold by now is not the login: the login's own password is kept.
        type("密码编辑框", QStringLiteral("999"));
        checkBox(c.box)->click();
        EXPECT_EQ(savedCredentials(), "abc*123") << c.name;

        // This reply is for the automatic-login case. loginsBefore keeps the logins made earlier
        // in this round out of the check.
        server.queueReply(loginPath, "ok*欢迎回来");
        const std::size_t loginsBefore = server.requestsTo(loginPath).size();
        restart();
        // Remember is ticked after the restart in both cases, because ticking automatic login also
        // ticks remember, as the click test shows.
        expectRestored("abc", "123", c.autoLogin, true);
        waitForRequest();
        const auto logins = server.requestsTo(loginPath);
        ASSERT_EQ(logins.size(), loginsBefore + (c.autoLogin ? 1 : 0)) << c.name;
        if (c.autoLogin) {
            EXPECT_EQ(logins.back().value("mm"), toRequestForm("123")) << c.name;
            EXPECT_TRUE(state.login.loggedIn()) << c.name;
        }
    }
}

// Typing into the boxes is not a login: ticking automatic login after that creates no credentials
// file at all.
TEST_F(SavedLoginTest, TickingTheBoxesWithoutALoginStoresNoPassword) {
    createMainWindow();
    prepare(AccountMode::login);
    type("账号编辑框", QStringLiteral("abc"));
    type("密码编辑框", QStringLiteral("123"));
    checkBox("自动登录选择框")->click();
    EXPECT_FALSE(fileExists(savedPath(savedCredentialsSuffix())));

    // Nor once the member has logged out again.
    checkBox("自动登录选择框")->click();
    checkBox("记住密码选择框")->click();
    logIn(QStringLiteral("abc"), QStringLiteral("123"));
    // The earlier login had been saved without its password, because remember was unticked just
    // before it. After the logout, ticking remember again writes only the account, "abc*".
    account().logout();
    checkBox("记住密码选择框")->click();
    EXPECT_EQ(savedCredentials(), "abc*");
}

// The pairs mix the "*" separator, "%" sequences and non-ASCII text. Each must survive a save and
// a restart unchanged.
TEST_F(SavedLoginTest, AwkwardAccountsAndPasswordsComeBackUnchanged) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("a*b"), QStringLiteral("*%")},
        {QStringLiteral("%2A"), QStringLiteral("%41")},
        {QStringLiteral("张三丰"), QStringLiteral("密码*")},
        {QStringLiteral("a%张"), QStringLiteral("张*%")},
    };
    createMainWindow();
    prepare(AccountMode::login);
    // Remember is ticked once before the loop and stays ticked across restarts, so each login
    // rewrites the saved password.
    checkBox("记住密码选择框")->click();
    for (const auto& [accountText, password] : cases) {
        logIn(accountText, password);
        restart();
        expectRestored(accountText, password, false, true);
    }
}

// Automatic login is on, so a credentials file that was accepted would show up as a login request.
// None may be sent for any of the four files: one with a single bit flipped in its middle byte,
// one encrypted under another key, the plain text and an empty file.
TEST_F(SavedLoginTest, ATamperedOrForeignCredentialsFileRestoresNothing) {
    writeLoginSettings("1*1");
    std::vector<std::string> files;
    {
        std::string tampered = encryptSavedFile(credentialsText("abc", "123"), "Qelvarn");
        tampered[tampered.size() / 2] ^= 0x20;
        files.push_back(tampered);
        files.push_back(encryptSavedFile(credentialsText("abc", "123"), "Another"));
        files.push_back(credentialsText("abc", "123")); // plain text is not ours either
        files.push_back(std::string());
    }
    for (const std::string& file : files) {
        window.reset();
        ASSERT_TRUE(saveReadOnlyFile(savedPath(savedCredentialsSuffix()), file));
        createMainWindow();
        expectRestored("", "", false, false);
        EXPECT_EQ(account().loginFlags(), (LoginFlags{"0", "0"}));
        EXPECT_FALSE(account().requestRunning());
    }
    EXPECT_TRUE(server.requestsTo(loginPath).empty());
}

// The product name given to prepareAccountWindow chooses the file name. Ticking remember writes
// "0*1" to the "Other" file in the same folder and leaves the default settings file absent.
TEST_F(SavedLoginTest, FileNamesFollowTheProductNameOfThePreparation) {
    createMainWindow();
    account().prepareAccountWindow(AccountMode::login, "Other", "qelvarin",
                                   "http://" + server.hostPort());
    checkBox("记住密码选择框")->click();
    const auto otherPath = savedPath(loginSettingsSuffix()).parent_path() /
                           savedFileName("Other", loginSettingsSuffix());
    EXPECT_EQ(readWholeFile(otherPath), "0*1");
    EXPECT_FALSE(fileExists(savedPath(loginSettingsSuffix())));
}

} // namespace
} // namespace velmora::testing

namespace velmora::testing {
namespace {

// Sets an environment variable for the life of the object and puts the old value back.
class EnvironmentVariable {
public:
    // The old state is captured before it is overwritten, so the destructor can put it back.
    EnvironmentVariable(const char* name, const QByteArray& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    // A variable that had a value gets it back; one that was unset is removed again, so an empty
    // old value is not mistaken for none.
    ~EnvironmentVariable() {
        if (m_wasSet) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the fixture passes string
    // literals.
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};

// A fresh user account whose home has no Documents folder yet, as the program finds it.
class FreshHomeTest : public AccountFixture {
protected:
    // Starts from the platform environment, so the documents folder follows the overridden HOME.
    // It then points the home host at the peer, sets the credentials key and program folder, and
    // turns skins off.
    AppEnvironment environment() const override {
        AppEnvironment machine = AppEnvironment::fromPlatform();
        machine.homeHost = peerHostPort();
        machine.credentialsKey = "Qelvarn";
        machine.programFolder = folders.program.path();
        machine.skinEnabled = false;
        return machine;
    }

    // Declared before the two variables, so the directory exists when they are pointed into it.
    // Members are destroyed in reverse order, so the variables are restored before the directory
    // is removed.
    QTemporaryDir home;
    EnvironmentVariable homeVariable{"HOME", QFile::encodeName(home.path())};
    EnvironmentVariable configVariable{"XDG_CONFIG_HOME",
                                       QFile::encodeName(home.filePath(QStringLiteral(".config")))};
};

// There is no Documents folder before the start. After a remembered login it exists as a directory
// with mode 0700, and it holds the credentials file, which decrypts with the environment's key to
// "abc*123".
TEST_F(FreshHomeTest, TheDocumentsFolderIsMadeOwnerOnlyForTheSavedLogin) {
    server.answer(drawsPath, "2024001*1234567*note|");
    const QString documents = home.filePath(QStringLiteral("Documents"));
    ASSERT_FALSE(QFileInfo::exists(documents));
    createMainWindow();
    ASSERT_EQ(environment().documentsFolder, documents);
    prepare(AccountMode::login);
    checkBox("记住密码选择框")->click();
    logIn(QStringLiteral("abc"), QStringLiteral("123"));

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(documents).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    const auto credentials = std::filesystem::path(QFile::encodeName(documents).toStdString()) /
                             savedFileName(productName, savedCredentialsSuffix());
    const auto file = readWholeFile(credentials);
    ASSERT_TRUE(file);
    EXPECT_EQ(decryptSavedFile(*file, "Qelvarn"), "abc*123");

    // The restart reads the login back from the same folder.
    restart();
    EXPECT_EQ(edit("账号编辑框")->text(), QStringLiteral("abc"));
    EXPECT_EQ(edit("密码编辑框")->text(), QStringLiteral("123"));
}

} // namespace
} // namespace velmora::testing
