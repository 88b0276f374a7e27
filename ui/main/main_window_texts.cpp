/*
 * Builds the main window's fixed Chinese texts from string literals, the home host and the app
 * identity. The texts are the maker, the chat group, the notes under the grid, the footer, the
 * home-page menu item and the about box. Each multi-line text joins its lines with lineBreak, a CR
 * LF pair. footerText and aboutText both build the home-page address from the given host through
 * urls::homePage.
 */
#include "ui/main/main_window_texts.h"

#include "net/qt_text.h"
#include "net/service_urls.h"

namespace velmora {

namespace {

// CR LF line ends, shared by the grid notes and the about text.
const QString lineBreak = QStringLiteral("\r\n");

} // namespace

QString makerName() {
    return QStringLiteral("Velmora软件工作室");
}

QString chatGroup() {
    return QStringLiteral("Velmora彩友交流群");
}

QString gridNotesText() {
    // The leading line break makes the notes start on a line of their own below whatever text
    // comes before them.
    return lineBreak + QStringLiteral("  *注：1、颜色越红(等级排前的号)出的概率越大。") +
           lineBreak +
           QStringLiteral(
               "       2、单个表格中如有2个以上推荐号码，越靠左的号优先级(开出的可能性)越高。");
}

// The three-argument arg fills %1 to %3 in one pass, so a '%' inside the maker name or address is
// not substituted again.
QString footerText(const Text& homeHost) {
    return QStringLiteral("%1 版权所有    官方网站：%2    用户交流群：%3")
        .arg(makerName(), toQString(urls::homePage(homeHost)), chatGroup());
}

QString homePageItemText() {
    return QStringLiteral("访问%1官方网站").arg(makerName());
}

QString aboutTitle(const AppIdentity& identity) {
    // The version follows the "v" directly, with no space between them.
    return QStringLiteral("Velmora七星彩荐号器v") + toQString(identity.appVersion);
}

QString aboutText(const AppIdentity& identity, const Text& homeHost) {
    // Two line ends make one empty line between paragraphs. The first paragraph ends with
    // blankLine plus one more lineBreak, which gives three line ends before the contact lines.
    const QString blankLine = lineBreak + lineBreak;
    QString text =
        QStringLiteral("\"") + toQString(identity.productName) + QStringLiteral("\"") +
        QStringLiteral("为中国体育彩票-七星彩号码分析推荐工具，专为中奖而生！") + blankLine +
        QStringLiteral("独家装备新一代随机数推算内核，通过计算机强大的计算能力，多核心多线程运"
                       "算海量科学公式与数据，实现了人脑难以达到的效率与精准。还不赶快推荐一"
                       "注试试？说不定下一期五百万就是您的！") +
        blankLine + lineBreak;
    const QString contactLines[] = {
        QStringLiteral("出品：") + makerName(),
        QStringLiteral("交流群：") + chatGroup(),
        QStringLiteral("官方网站：") + toQString(urls::homePage(homeHost)),
        QStringLiteral("彩票预测：") + toQString(urls::predictionNewsPage(homeHost)),
    };
    // Each contact line is followed by an empty line, so the finished text ends with two CR LF
    // pairs.
    for (const QString& line : contactLines) {
        text += line + blankLine;
    }
    return text;
}

} // namespace velmora
