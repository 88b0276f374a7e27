#include "first_frame_floor.h"

#include "app/app_environment.h"
#include "lottery/game_choice.h"
#include "ui/common/design_fonts.h"
#include "ui/common/design_label.h"
#include "ui/common/overlay_picture.h"
#include "ui/common/skin_loader.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_texts.h"
#include "ui/main/window_geometry.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMenuBar>

namespace velmora::bench {

namespace {

// The main window's menus, as many and as long: their titles are drawn in the first frame, their
// items are built with them.
void addMenus(QMenuBar& bar) {
    // The first text of each list is the menu's title and the rest are its items, so a list of one
    // text would give an empty menu.
    const QStringList menus[] = {
        {QStringLiteral("注册登陆"), QStringLiteral("会员登录"), QStringLiteral("退出登陆"),
         QStringLiteral("修改密码")},
        {QStringLiteral("软件升级"), QStringLiteral("检查更新"), homePageItemText()},
        {QStringLiteral("帮助说明"), QStringLiteral("使用说明"), QStringLiteral("关于我们")},
        {QStringLiteral("彩票预测"), QStringLiteral("彩票预测结果")},
        {QStringLiteral("领取现金红包"), QStringLiteral("查看收益并提取现金")},
        {QStringLiteral("数据分析"), QStringLiteral("号码走势"), QStringLiteral("预测战绩"),
         QStringLiteral("我的彩票")}};
    for (const QStringList& texts : menus) {
        QMenu* menu = bar.addMenu(texts.front());
        // Starts at 1 because texts[0] is the title, which addMenu has already used.
        for (qsizetype i = 1; i < texts.size(); ++i) {
            menu->addAction(texts[i]);
        }
    }
}

void addGameChoice(QMenuBar& bar) {
    // The corner widget owns the layout and combo box; the bar takes it over through
    // setCornerWidget, so nothing here is freed by hand.
    auto* corner = new QWidget(&bar);
    auto* layout = new QHBoxLayout(corner);
    layout->setContentsMargins(0, 0, 4, 0);
    auto* choice = new QComboBox(corner);
    choice->setFont(songFont(12));
    for (const protocol::Game game : gameChoiceOrder) {
        choice->addItem(gameChoiceText(game));
    }
    layout->addWidget(choice);
    bar.setCornerWidget(corner);
}

std::unique_ptr<QMainWindow> firstFrame(bool withPicture) {
    // Done before any widget is created, so the widgets built below start with these faces and
    // this skin.
    resolveDesignFaces();
    applySkin(4, AppEnvironment::fromPlatform());
    auto window = std::make_unique<QMainWindow>();
    window->setFont(windowFont(12));
    QMenuBar& bar = *window->menuBar();
    addMenus(bar);
    addGameChoice(bar);
    auto* client = new QWidget(window.get());
    client->setAutoFillBackground(true);
    window->setCentralWidget(client);
    const int footerHeight = 32;
    auto* footer = new DesignLabel(footerText("127.0.0.1"), client);
    // Placed at the client's foot: with footerHeight 32, its top is designedClientHeight - 32.
    footer->setGeometry(0, MainWindow::designedClientHeight - footerHeight, 1088, footerHeight);
    footer->setFont(songFont(12));
    footer->setFlatBackground({221, 239, 255});
    // Adds the menu bar's hinted height so the client area below it keeps designedClientHeight.
    window->resize(MainWindow::overlayWidth,
                   MainWindow::designedClientHeight + bar.sizeHint().height());
    auto* overlay = new OverlayPicture(client);
    const PixelSize box = tutorialOverlaySize(MainWindow::overlayWidth,
                                              MainWindow::designedClientHeight, footerHeight);
    overlay->setGeometry(0, 0, box.width, box.height);
    // True only for "floor"; "floor-picture" and any other unknown kind get the overlay without
    // its page.
    if (withPicture) {
        overlay->showPicture(QStringLiteral("introPage1"));
    }
    return window;
}

} // namespace

std::unique_ptr<QMainWindow> firstFrameWindow(std::string_view kind) {
    if (kind == "text") {
        auto window = std::make_unique<QMainWindow>();
        window->resize(MainWindow::overlayWidth, MainWindow::designedHeight);
        window->menuBar()->addMenu(QStringLiteral("File"));
        return window;
    }
    return firstFrame(kind == "floor");
}

} // namespace velmora::bench
