// The saved-login files on a Documents folder that is full or read-only: the login goes on,
// the earlier files stay whole, and the member is told in the login's own box (credentials)
// or in one line of the login window (settings, saved in the background), never a box more.
#include "account_fixture.h"
#include "support/small_disk.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

class SavedLoginOnSmallDisk : public AccountFixture {
protected:
    void SetUp() override {
        if (!disk.unavailableReason().empty()) {
            GTEST_SKIP() << disk.unavailableReason();
        }
    }
    AppEnvironment environment() const override {
        AppEnvironment environment = testEnvironment(folders, peerHostPort());
        environment.documentsFolder = QString::fromStdString(disk.path().string());
        return environment;
    }
    std::filesystem::path onDisk(const Text& suffix) const {
        return disk.path() / savedFileName(productName, suffix);
    }
    Text credentialsOnDisk() const {
        const auto file = readWholeFile(onDisk(savedCredentialsSuffix()));
        return file ? decryptSavedFile(*file, "Qelvarn") : Text();
    }
    QLabel* line() { return label("登录资料保存状态标签"); }

    SmallDisk disk{1 << 20};
};

TEST_F(SavedLoginOnSmallDisk, AFullDiskKeepsTheEarlierFilesAndSaysWhatWasNotSaved) {
    createMainWindow();
    prepare(AccountMode::login);
    checkBox("记住密码选择框")->click();
    logIn(QStringLiteral("abc"), QStringLiteral("123"));
    ASSERT_EQ(credentialsOnDisk(), "abc*123");
    const auto settingsBefore = readWholeFile(onDisk(loginSettingsSuffix()));
    ASSERT_TRUE(settingsBefore);
    EXPECT_TRUE(line()->isHidden());

    ASSERT_TRUE(disk.fill());
    const std::size_t boxesBefore = dialogs->boxes.size();
    // Ticking 自动登陆 after a login writes the settings, then the login's credentials: the
    // line names the last that failed, and counts both.
    checkBox("自动登录选择框")->click();
    EXPECT_EQ(account().unsavedLoginFiles(), 2);
    EXPECT_EQ(line()->text(), QStringLiteral("磁盘空间不足，登录信息未保存。"));
    EXPECT_FALSE(line()->isHidden());
    EXPECT_EQ(dialogs->boxes.size(), boxesBefore) << "no box for a background save";
    EXPECT_EQ(readWholeFile(onDisk(loginSettingsSuffix())), settingsBefore);

    logIn(QStringLiteral("abc"), QStringLiteral("456"));
    ASSERT_EQ(dialogs->boxes.size(), boxesBefore + 1) << "only the login's own box";
    EXPECT_EQ(dialogs->boxes.back().title, QStringLiteral("已登陆"));
    EXPECT_TRUE(
        dialogs->boxes.back().text.endsWith(QStringLiteral("\n磁盘空间不足，登录信息未保存。")))
        << dialogs->boxes.back().text.toStdString();
    EXPECT_EQ(credentialsOnDisk(), "abc*123") << "the earlier credentials stay whole";
    EXPECT_EQ(account().unsavedLoginFiles(), 3);

    disk.release();
    checkBox("自动登录选择框")->click();
    EXPECT_TRUE(line()->isHidden()) << "saved again once there is space";
    logIn(QStringLiteral("abc"), QStringLiteral("789"));
    EXPECT_EQ(credentialsOnDisk(), "abc*789");
    EXPECT_EQ(dialogs->boxes.back().text, QStringLiteral("欢迎回来"));
}

TEST_F(SavedLoginOnSmallDisk, AReadOnlyDocumentsFolderSaysSoAndTheLoginGoesOn) {
    ASSERT_TRUE(disk.setReadOnly(true));
    createMainWindow();
    prepare(AccountMode::login);
    checkBox("记住密码选择框")->click(); // no login yet: the settings file only
    EXPECT_EQ(line()->text(), QStringLiteral("文件夹不可写入，登录设置未保存。"));
    EXPECT_TRUE(dialogs->boxes.empty());
    logIn(QStringLiteral("abc"), QStringLiteral("123"));
    EXPECT_TRUE(
        dialogs->boxes.back().text.endsWith(QStringLiteral("文件夹不可写入，登录信息未保存。")))
        << dialogs->boxes.back().text.toStdString();
    EXPECT_TRUE(state.login.loggedIn());
}

} // namespace
} // namespace velmora::testing
