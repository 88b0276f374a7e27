// The real message boxes show any text as it is, and the browser is only ever handed http and
// https addresses, whatever a reply names.
#include "platform/dialogs.h"
#include "support/watched_fifo.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace velmora {
namespace {

using testing::WatchedFifo;

// Each text would mean something if a box read it as rich text: an image source, a script or file
// link, markup, entities, or an embedded NUL.
struct BoxTextCase {
    const char* name;
    QString text; // "FIFO" stands for the watched pipe's address
};

// gtest prints a failing parameter through this overload, so a failure names the case instead of
// dumping the QString.
void PrintTo(const BoxTextCase& boxCase, std::ostream* out) {
    *out << boxCase.name;
}

class MessageBoxText : public ::testing::TestWithParam<BoxTextCase> {};

TEST_P(MessageBoxText, IsShownLiterallyAndNamesNothingThatIsLoaded) {
    const WatchedFifo fifo;
    QString text = GetParam().text;
    // The placeholder is replaced at run time because the pipe's address exists only once the
    // WatchedFifo has been made.
    text.replace(QStringLiteral("FIFO"), fifo.url());
    const auto box = QtDialogs::createBox(nullptr, DialogIcon::information, QStringLiteral("登陆"),
                                          text, DialogButtons::ok);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // The box keeps the text unchanged, the NUL and the entities included.
    EXPECT_EQ(box->text(), text);
    box->show();
    // The box must be exposed before the grab, so its labels have been laid out when they paint.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    box->grab(); // paints every label of the box
    const auto labels = box->findChildren<QLabel*>();
    // The text must appear whole and as plain text in at least one label, because box->text()
    // alone does not show what the label inside renders.
    const bool shownAsIs = std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) {
        return label->text() == text && label->textFormat() == Qt::PlainText;
    });
    EXPECT_TRUE(shownAsIs);
    // If the box read its text as rich text, an image source or link naming the pipe could make it
    // open that address, which opened() reports.
    EXPECT_FALSE(fifo.opened()) << "the box read a file its text names";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxText,
    ::testing::Values(
        BoxTextCase{"ImageFromAFile", QStringLiteral("ok*<img src=\"FIFO\">欢迎")},
        BoxTextCase{"ScriptLink", QStringLiteral("<a href=\"javascript:alert(1)\">点此</a>")},
        BoxTextCase{"FileLinkAndMarkup", QStringLiteral("<b>粗体</b><a href=\"FIFO\">x</a>")},
        BoxTextCase{"Entities", QStringLiteral("&lt;b&gt; &amp; &#x41;")},
        BoxTextCase{"NulInside", QStringLiteral("前") + QChar(0) + QStringLiteral("后")}),
    [](const auto& info) { return std::string(info.param.name); });

// Records the addresses the desktop would have opened, by scheme.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // The slot's name matches the "open" string passed to setUrlHandler, which Qt calls by name
    // with the QUrl.
    void open(const QUrl& url) { opened << url; }
};

TEST(BrowserAddress, OnlyHttpAndHttpsReachTheDesktop) {
    OpenedUrls handler;
    const QStringList schemes{QStringLiteral("http"),   QStringLiteral("https"),
                              QStringLiteral("file"),   QStringLiteral("javascript"),
                              QStringLiteral("mailto"), QStringLiteral("ftp"),
                              QStringLiteral("smb"),    QStringLiteral("data")};
    for (const QString& scheme : schemes) {
        // Schemes that must be refused are routed to the recorder as well, so a refused address
        // that still reached QDesktopServices lands in opened instead of starting a real program.
        QDesktopServices::setUrlHandler(scheme, &handler, "open");
    }
    QtDialogs dialogs(nullptr);
    // Besides the foreign schemes, the list holds an upper-case scheme, a bare path, an empty
    // string, an http address without a host and a host with a space. Only the first two may get
    // through.
    for (const char* address :
         {"http://example.com/setup.exe", "HTTPS://example.com/a?b=1", "file:///etc/passwd",
          "javascript:alert(1)", "mailto:a@example.com", "ftp://example.com/x", "smb://host/share",
          "data:text/html,<b>x</b>", "/etc/passwd", "http:///no-host", "",
          "http://exa mple.com/"}) {
        dialogs.openInBrowser(QString::fromUtf8(address));
    }
    for (const QString& scheme : schemes) {
        // The handlers are removed before the asserts, so a failing ASSERT cannot leave them
        // pointing at a handler that dies with this test.
        QDesktopServices::unsetUrlHandler(scheme);
    }
    ASSERT_EQ(handler.opened.size(), 2);
    EXPECT_EQ(handler.opened[0], QUrl(QStringLiteral("http://example.com/setup.exe")));
    // QUrl lowercases the scheme, so the "HTTPS" address arrives equal to its lowercase form.
    EXPECT_EQ(handler.opened[1], QUrl(QStringLiteral("https://example.com/a?b=1")));
}

} // namespace
} // namespace velmora

#include "qt_dialogs_test.moc"
