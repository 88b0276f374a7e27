// The controls of the main window at their designed places, sizes, fonts and colours.
#include "ui/main/main_window.h"

#include "lottery/lottery_controls.h"
#include "net/qt_text.h"
#include "net/service_urls.h"
#include "ui/common/design_fonts.h"
#include "ui/common/design_label.h"
#include "ui/common/html_view.h"
#include "ui/common/overlay_picture.h"
#include "ui/main/main_window_texts.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace velmora {

namespace {

// Sets the object name and geometry and hands back the same pointer with its own type, so a caller
// can go on using it as a QComboBox, QListWidget and so on. Geometry is fixed and in the parent's
// coordinates; no layout moves it later.
template <typename Control>
Control* place(Control* control, const QString& name, int left, int top, int width, int height) {
    control->setObjectName(name);
    control->setGeometry(left, top, width, height);
    return control;
}

// Every label starts centred with its own font and text colour. Callers change the alignment
// afterwards where the design differs, as the grid notes (top left) and the library info (bottom
// centre) do.
DesignLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top,
                   int width, int height, const QFont& font, const QColor& textColour) {
    auto* control = place(new DesignLabel(text, parent), name, left, top, width, height);
    control->setAlignment(Qt::AlignCenter);
    control->setFont(font);
    control->setTextColour(textColour);
    return control;
}

// The font of controls whose design names none.
QFont defaultFont() {
    return songFont(12);
}

// One white shared by the client background, the title texts and the gradient ends.
const QColor white(255, 255, 255);

} // namespace

// Copies pointers only, so the panel drives the very widgets the window owns. gameNotice is filled
// by createGameChoice, not createControls, so it is null until that has run.
LotteryControls lotteryControls(const MainWindowControls& controls) {
    LotteryControls lottery;
    lottery.librarySelector = controls.librarySelector;
    lottery.recommendationGrid = controls.recommendationGrid;
    lottery.pastDrawList = controls.pastDrawList;
    lottery.libraryInfo = controls.libraryInfo;
    lottery.selectedLine = controls.selectedLine;
    lottery.combined1 = controls.combined1;
    lottery.combined2 = controls.combined2;
    lottery.recommendButton = controls.recommendButton;
    lottery.statisticsView = controls.statisticsView;
    lottery.lastResultView = controls.lastResultView;
    lottery.gameNotice = controls.gameNotice;
    return lottery;
}

// All controls are children of the central widget 客户区, so their coordinates start below the menu
// bar.
void MainWindow::createControls() {
    setFont(windowFont(12));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("客户区"));
    // Without auto-fill the palette's Window colour would not be painted, and the white background
    // would not show.
    client->setAutoFillBackground(true);
    QPalette clientPalette = client->palette();
    clientPalette.setColor(QPalette::Window, white);
    client->setPalette(clientPalette);
    setCentralWidget(client);
    MainWindowControls& c = m_controls;

    c.librarySelector =
        place(new QComboBox(client), QStringLiteral("选择号库组合框"), 0, -1, 1088, 22);
    c.librarySelector->setFont(songFont(16));

    auto* gridTitle =
        label(client, QStringLiteral("标签1"), QStringLiteral("下 期 出 号 范 围 及 等 级"), 0, 23,
              525, 32, heiFont(20), white);
    gridTitle->setGradientBackground({0, 136, 255}, {83, 173, 255}, {170, 215, 255});
    c.gridTitle = gridTitle;

    // Eight rows by six columns. Top 55 is the title's top 23 plus its height 32, and the width
    // 525 matches the title.
    c.recommendationGrid =
        place(new QTableWidget(8, 6, client), QStringLiteral("推荐结果表格"), 0, 55, 525, 324);

    // Spans the grid and the past-draw column (844 wide). Top 379 is the grid's lower edge (55 +
    // 324), and 379 + 57 = 436 is where the footer begins.
    auto* gridNotes = label(client, QStringLiteral("标签9"), gridNotesText(), 0, 379, 844, 57,
                            songFont(12), {255, 128, 192});
    gridNotes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    gridNotes->setWordWrap(true);
    gridNotes->setGradientBackground({208, 233, 255}, {240, 248, 255}, white);
    c.gridNotes = gridNotes;

    auto* pastDrawsTitle =
        label(client, QStringLiteral("标签2"), QStringLiteral("往 期 开 奖 号 码"), 524, 23, 320,
              32, heiFont(20), {0, 136, 255});
    pastDrawsTitle->setGradientBackground({170, 215, 255}, {230, 243, 255}, white);
    c.pastDrawsTitle = pastDrawsTitle;

    // 55 + 84 = 139, where the library info label starts.
    c.pastDrawList =
        place(new QListWidget(client), QStringLiteral("往期号列表框"), 522, 55, 321, 84);
    c.pastDrawList->setFont(songFont(16));

    auto* libraryInfo = label(client, QStringLiteral("号库信息标签"),
                              QStringLiteral("共有 期号码用于推算,往期号越多推算结果越精准"), 522,
                              139, 321, 16, defaultFont(), {255, 128, 192});
    libraryInfo->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    libraryInfo->setFlatBackground(white);
    c.libraryInfo = libraryInfo;

    // The right column is stacked edge to edge: 179 + 28 = 207 for the selected line, then 207 +
    // 44 = 251, 279, 315, 343, and 343 + 36 = 379, the top of the grid notes.
    auto* selectedTitle =
        label(client, QStringLiteral("标签4"), QStringLiteral("下 期 精 选 推 荐"), 522, 179, 321,
              28, heiFont(20), {255, 0, 255});
    selectedTitle->setGradientBackground(white, {255, 202, 255}, {255, 244, 255});
    c.selectedTitle = selectedTitle;

    auto* selectedLine = label(client, QStringLiteral("精选号码标签"), QStringLiteral("未 推 荐"),
                               522, 207, 321, 44, heiFont(35, true), {255, 0, 0});
    selectedLine->setGradientBackground({255, 236, 255}, {255, 225, 255}, {255, 208, 255});
    c.selectedLine = selectedLine;

    // Both helpers fix the column at left 522 and width 321, so only the name, text and top differ
    // between the two combined blocks.
    const auto combinedTitle = [&](const QString& name, const QString& text, int top) {
        auto* title = label(client, name, text, 522, top, 321, 28, heiFont(20), {0, 96, 192});
        title->setFlatBackground({164, 211, 255});
        return title;
    };
    const auto combinedLine = [&](const QString& name, int top) {
        auto* line = label(client, name, QStringLiteral("未 推 荐"), 522, top, 321, 36,
                           heiFont(29, true), {0, 118, 236});
        line->setFlatBackground({208, 232, 255});
        return line;
    };
    c.combined1Title =
        combinedTitle(QStringLiteral("标签6"), QStringLiteral("下 期 综 合 推 荐 1"), 251);
    c.combined1 = combinedLine(QStringLiteral("综合号1标签"), 279);
    c.combined2Title =
        combinedTitle(QStringLiteral("标签5"), QStringLiteral("下 期 综 合 推 荐 2"), 315);
    c.combined2 = combinedLine(QStringLiteral("综合号2标签"), 343);

    // Starts disabled with a waiting text. Nothing in this file enables it; it is one of the
    // controls handed to the LotteryPanel.
    c.recommendButton = place(new QPushButton(QStringLiteral("往期号获取中,请稍等..."), client),
                              QStringLiteral("推荐号码按钮"), 530, 387, 304, 40);
    c.recommendButton->setFont(songFont(21));
    c.recommendButton->setEnabled(false);

    auto* lastResultTitle =
        label(client, QStringLiteral("标签7"), QStringLiteral("上 期 预 测 结 果"), 842, 23, 246,
              32, heiFont(20), {0, 136, 255});
    lastResultTitle->setFlatBackground(white);
    c.lastResultTitle = lastResultTitle;

    c.lastResultView =
        place(new HtmlView(client), QStringLiteral("超文本浏览框1"), 843, 55, 246, 360);
    // The current game's last result is drawn from its record once the service is asked.
    if (m_state.game == protocol::Game::original) {
        // For any other game, no page is requested here.
        c.lastResultView->navigate(toQString(urls::lastResultPage(m_environment.homeHost)));
    }

    auto* lastResultNote =
        label(client, QStringLiteral("标签8"), QStringLiteral("*注：红色加粗的数字表示已命中。"),
              843, 412, 246, 24, songFont(12), {255, 80, 128});
    lastResultNote->setFlatBackground(white);
    c.lastResultNote = lastResultNote;

    // 436 + 32 = 468. onSizeChanged later widens it to the client area's width, and a left press
    // opens the home page.
    auto* footer = label(client, QStringLiteral("版权标签"), footerText(m_environment.homeHost), 0,
                         436, 1088, 32, defaultFont(), {128, 128, 128});
    footer->setFlatBackground({221, 239, 255});
    footer->setCursor(Qt::PointingHandCursor);
    connect(footer, &DesignLabel::leftPressed, this, &MainWindow::openHomePage);
    c.footer = footer;

    // Hidden from the start. It is kept only to be passed on through lotteryControls.
    c.statisticsView =
        place(new HtmlView(client), QStringLiteral("统计超文本浏览框"), 24, 0, 24, 24);
    c.statisticsView->hide();

    // Created last, so the overlay lies above every other control.
    c.overlayPicture = place(new OverlayPicture(client), QStringLiteral("教程图片框"), 0, 0, 0, 0);
    // A translucent child of the overlay picture. It starts at zero size like its parent, so it
    // takes no presses until both are sized.
    auto* clickArea = place(new DesignLabel(QString(), c.overlayPicture),
                            QStringLiteral("教程透明标签"), 0, 0, 0, 0);
    clickArea->setAttribute(Qt::WA_TranslucentBackground);
    connect(clickArea, &DesignLabel::leftPressed, this, &MainWindow::onOverlayPressed);
    c.overlayClickArea = clickArea;
}

} // namespace velmora
