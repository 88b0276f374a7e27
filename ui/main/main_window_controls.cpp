// Controls, menus and the tutorial overlay of the main window.
#include "ui/main/main_window.h"

#include "ui/main/html_view.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace velmora {

namespace {

template <typename Control>
Control* place(Control* control, const QString& name, int left, int top, int width, int height) {
    control->setObjectName(name);
    control->setGeometry(left, top, width, height);
    return control;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
              int height) {
    auto* control = place(new QLabel(text, parent), name, left, top, width, height);
    control->setAlignment(Qt::AlignCenter);
    return control;
}

} // namespace

void MainWindow::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("客户区"));
    setCentralWidget(client);
    MainWindowControls& c = m_controls;
    c.librarySelector = place(new QComboBox(client), QStringLiteral("选择号库组合框"), 0, -1, 1088, 22);
    c.gridTitle = label(client, QStringLiteral("标签1"), QStringLiteral("下 期 出 号 范 围 及 等 级"), 0, 23, 525, 32);
    c.recommendationGrid = place(new QTableWidget(8, 6, client), QStringLiteral("推荐结果表格"), 0, 55, 525, 324);
    c.gridNotes = label(client, QStringLiteral("标签9"),
                        QStringLiteral("\r\n  *注：1、颜色越红(等级排前的号)出的概率越大。\r\n       "
                                       "2、单个表格中如有2个以上推荐号码，越靠左的号优先级(开出的可能性)越高。"),
                        0, 379, 844, 57);
    c.pastDrawsTitle = label(client, QStringLiteral("标签2"), QStringLiteral("往 期 开 奖 号 码"), 524, 23, 320, 32);
    c.pastDrawList = place(new QListWidget(client), QStringLiteral("往期号列表框"), 522, 55, 321, 84);
    c.libraryInfo = label(client, QStringLiteral("号库信息标签"),
                          QStringLiteral("共有 期号码用于推算,往期号越多推算结果越精准"), 522, 139, 321, 16);
    c.selectedTitle = label(client, QStringLiteral("标签4"), QStringLiteral("下 期 精 选 推 荐"), 522, 179, 321, 28);
    c.selectedLine = label(client, QStringLiteral("精选号码标签"), QStringLiteral("未 推 荐"), 522, 207, 321, 44);
    c.combined1Title = label(client, QStringLiteral("标签6"), QStringLiteral("下 期 综 合 推 荐 1"), 522, 251, 321, 28);
    c.combined1 = label(client, QStringLiteral("综合号1标签"), QStringLiteral("未 推 荐"), 522, 279, 321, 36);
    c.combined2Title = label(client, QStringLiteral("标签5"), QStringLiteral("下 期 综 合 推 荐 2"), 522, 315, 321, 28);
    c.combined2 = label(client, QStringLiteral("综合号2标签"), QStringLiteral("未 推 荐"), 522, 343, 321, 36);
    c.recommendButton = place(new QPushButton(QStringLiteral("往期号获取中,请稍等..."), client),
                              QStringLiteral("推荐号码按钮"), 530, 387, 304, 40);
    c.recommendButton->setEnabled(false);
    c.lastResultTitle = label(client, QStringLiteral("标签7"), QStringLiteral("上 期 预 测 结 果"), 842, 23, 246, 32);
    c.lastResultView = place(new HtmlView(client), QStringLiteral("超文本浏览框1"), 843, 55, 246, 360);
    c.lastResultNote = label(client, QStringLiteral("标签8"), QStringLiteral("*注：红色加粗的数字表示已命中。"), 843, 412, 246, 24);
    c.footer = label(client, QStringLiteral("版权标签"), QString(), 0, 436, 1088, 32);
    c.statisticsView = place(new HtmlView(client), QStringLiteral("统计超文本浏览框"), 24, 0, 24, 24);
    c.statisticsView->hide();
    c.overlayPicture = place(new QLabel(client), QStringLiteral("教程图片框"), 0, 0, 0, 0);
    c.overlayClickArea = place(new QLabel(c.overlayPicture), QStringLiteral("教程透明标签"), 0, 0, 0, 0);
}

void MainWindow::createMenus() {}

void MainWindow::sizeTutorialOverlay() {}

} // namespace velmora
