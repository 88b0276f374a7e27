// The real windows against a service that answers every request with hostile texts: markup that
// names local files and script links, a megabyte on one line, zero bytes and invalid bytes. The
// program stays up, every box and label shows the text as it is, and no file outside the
// program's own is read (the markup names a named pipe that would block any reader).
#include "account/account_window.h"
#include "app/app_state.h"
#include "protocol/encoding.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_http_server.h"
#include "support/service_paths.h"
#include "support/test_environment.h"
#include "support/watched_fifo.h"
#include "ui/common/design_label.h"
#include "ui/common/html_view.h"
#include "ui/main/main_window.h"
#include "wallet/wallet_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velmora::testing {
namespace {

const std::string megabyteLine(1024 * 1024, 'W');
const std::string zeroAndInvalid = std::string("\0", 1) + "\xFF\xFE\x80\xC3";

// Markup a text widget would act on: an image read from the pipe, script and file links.
std::string markup(const WatchedFifo& fifo) {
    const std::string pipe = fifo.url().toStdString();
    return "<img src=\"" + pipe + "\"><a href=\"javascript:alert(1)\">点此</a><a href=\"" + pipe +
           "\">文件</a><b>粗</b>";
}

// Every reply the client reads, made of hostile texts in the places the client shows.
void scriptHostileService(ScriptedHttpServer& server, const WatchedFifo& fifo) {
    const std::string tags = markup(fifo);
    server.answer(updatePath, "新版本v9.9 " + tags + " 下载：javascript:alert(1)。" + megabyteLine +
                                  zeroAndInvalid);
    server.answer(drawsPath, [tags](const httplib::Request& request) -> std::string {
        if (request.has_param("kz")) {
            std::string positions;
            for (int n = 0; n < 7; ++n) {
                positions += "<*" + tags + "*2*3*" + megabyteLine.substr(0, 1000) + "|";
            }
            return positions + "<b>&" + tags + "&" + megabyteLine + "|" + zeroAndInvalid;
        }
        return "2024001*1234567*" + tags + "|2024002*" + megabyteLine + "*x|" + zeroAndInvalid +
               "*7654321*y|";
    });
    server.answer(loginPath, [tags](const httplib::Request& request) -> std::string {
        if (request.has_param("cz")) { // the wallet summary
            return tags + "*1," + megabyteLine + "*2|<b>9</b>*" + tags + "*" +
                   base64Encode("支付宝:" + tags + "|储蓄卡:<i>名</i> 6222") + "*" + tags;
        }
        return "ok*" + tags + megabyteLine + zeroAndInvalid;
    });
    server.answer("/soft/qelvarin/php/ycjg.php", "<html><body style=\"background-image:url(" +
                                                     fifo.url().toStdString() + ")\">" + tags +
                                                     "<p>上期</p></body></html>");
}

class HostileServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        scriptHostileService(server, fifo);
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        dialogs->defaultAnswer = true; // yes to every question, the update's download included
        window = std::make_unique<MainWindow>(state, testEnvironment(folders, server.hostPort()),
                                              std::move(scripted));
        window->show();
    }
    void TearDown() override {
        window.reset();
        EXPECT_FALSE(fifo.opened()) << "a file named by a reply was read";
    }

    static bool waitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, 60'000);
    }
    const MainWindowControls& controls() const { return window->controls(); }
    // The box of that title; null when none was shown.
    const RecordedBox* box(const QString& title) const {
        for (const RecordedBox& shown : dialogs->boxes) {
            if (shown.title == title) {
                return &shown;
            }
        }
        return nullptr;
    }
    // Every box shown so far shows its text literally, as plain text.
    void expectEveryBoxPlain() const {
        for (const RecordedBox& shown : dialogs->boxes) {
            EXPECT_TRUE(shown.plainText) << shown.title.toStdString();
            EXPECT_EQ(shown.shownText, shown.text) << shown.title.toStdString();
        }
    }
    static void expectPlainLabel(QLabel* label) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        label->grab(); // lays the text out and paints it
    }

    WatchedFifo fifo;
    ScriptedHttpServer server;
    TestFolders folders;
    AppState state;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<MainWindow> window;
};

TEST_F(HostileServiceTest, StartUpAndRecommendationShowTheTextsAsTheyAre) {
    QMetaObject::invokeMethod(window->initTimer(), "timeout", Qt::DirectConnection);
    ASSERT_TRUE(waitFor([&] { return !server.requestsTo(drawsPath).empty(); }));
    const RecordedBox* update = box(QStringLiteral("检测到新版本"));
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(update->text.contains(QStringLiteral("<img src=\"") + fifo.url()));
    EXPECT_TRUE(update->text.contains(QStringLiteral("javascript:alert(1)")));
    for (const QString& address : dialogs->openedAddresses) {
        EXPECT_TRUE(address.startsWith(QStringLiteral("http://")) ||
                    address.startsWith(QStringLiteral("https://")))
            << address.toStdString();
    }

    ASSERT_TRUE(waitFor([&] { return controls().recommendButton->isEnabled(); }));
    controls().recommendButton->click();
    ASSERT_TRUE(waitFor([&] {
        return controls().selectedLine->text().startsWith(QLatin1Char('<')) &&
               !controls().lastResultView->isLoading();
    }));
    for (QLabel* label : {controls().selectedLine, controls().combined1, controls().combined2,
                                controls().libraryInfo}) {
        expectPlainLabel(label);
    }
    EXPECT_TRUE(controls().combined1->text().startsWith(QStringLiteral("<b>")));
    controls().lastResultView->grab();
    EXPECT_TRUE(controls().lastResultView->toPlainText().contains(QStringLiteral("上期")));
    window->grab();
    expectEveryBoxPlain();
}

TEST_F(HostileServiceTest, LoginAndWalletShowTheTextsAsTheyAre) {
    window->initTimer()->stop();
    AccountWindow& account = *window->accountWindow();
    const AppIdentity& identity = state.identity;
    account.prepareAccountWindow(AccountMode::login, identity.productName, identity.appCode,
                                 identity.siteBase);
    account.findChild<QLineEdit*>(QStringLiteral("账号编辑框"))->setText(QStringLiteral("abc"));
    account.findChild<QLineEdit*>(QStringLiteral("密码编辑框"))->setText(QStringLiteral("123"));
    account.findChild<QPushButton*>(QStringLiteral("注册登录按钮"))->click();
    ASSERT_TRUE(waitFor([&] { return box(QStringLiteral("已登陆")) != nullptr; }));
    const QString loginText = box(QStringLiteral("已登陆"))->text;
    EXPECT_TRUE(loginText.startsWith(QStringLiteral("<img src=\"") + fifo.url()));
    EXPECT_TRUE(loginText.contains(QStringLiteral("WWWW")));

    WalletWindow& wallet = *window->walletWindow();
    wallet.show();
    auto* balance = wallet.findChild<QLabel*>(QStringLiteral("账户余额内容标签"));
    ASSERT_NE(balance, nullptr);
    ASSERT_TRUE(waitFor([&] { return balance->text() == QStringLiteral("<b>9</b>"); }));
    for (const char* name : {"账户余额内容标签", "总收益标签", "最近提现内容标签",
                             "累计提现内容标签", "申请提现信息标签"}) {
        expectPlainLabel(wallet.findChild<QLabel*>(QString::fromUtf8(name)));
    }
    wallet.grab();
    expectEveryBoxPlain();
}

} // namespace
} // namespace velmora::testing
