/*
 * Checks the main window's design and its size handling through MainWindowFixture, which builds
 * the window with scripted dialogs and the test folders. Each test makes its own fixture and looks
 * controls up by object name with findChild. The first tests read geometry, fonts, colours, texts
 * and the lazily built analysis windows without showing anything. The later tests show and
 * activate the window first and poll with waitFor, because footer widening, horizontal centring
 * and the height fit are checked as outcomes of those window events.
 */
#include "main_window_fixture.h"

#include "record/record_window.h"
#include "tickets/tickets_window.h"
#include "trend/trend_window.h"
#include "ui/common/design_label.h"
#include "ui/common/html_view.h"
#include "ui/common/overlay_picture.h"
#include "ui/main/window_geometry.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>

namespace velmora {
namespace {

using testing::MainWindowFixture;

// Every listed control must exist, sit directly on the central widget and have exactly the
// designed rectangle; geometry() is relative to the central widget, not to the window.
TEST(MainWindowLayout, EveryControlAtItsDesignedPlaceAndSize) {
    const MainWindowFixture fixture;
    struct Placement {
        const char16_t* name;
        QRect geometry;
    };
    // Rectangles are x, y, width, height; neighbouring columns overlap by a few pixels (标签1 spans
    // x 0 to 524 while 往期号列表框 starts at 522), so each value is compared as designed rather than
    // derived from its neighbours.
    const Placement placements[] = {
        {u"选择号库组合框", {0, -1, 1088, 22}}, {u"标签1", {0, 23, 525, 32}},
        {u"推荐结果表格", {0, 55, 525, 324}},   {u"标签9", {0, 379, 844, 57}},
        {u"标签2", {524, 23, 320, 32}},         {u"往期号列表框", {522, 55, 321, 84}},
        {u"号库信息标签", {522, 139, 321, 16}}, {u"标签4", {522, 179, 321, 28}},
        {u"精选号码标签", {522, 207, 321, 44}}, {u"标签6", {522, 251, 321, 28}},
        {u"综合号1标签", {522, 279, 321, 36}},  {u"标签5", {522, 315, 321, 28}},
        {u"综合号2标签", {522, 343, 321, 36}},  {u"推荐号码按钮", {530, 387, 304, 40}},
        {u"标签7", {842, 23, 246, 32}},         {u"超文本浏览框1", {843, 55, 246, 360}},
        {u"标签8", {843, 412, 246, 24}},        {u"版权标签", {0, 436, 1088, 32}},
        {u"统计超文本浏览框", {24, 0, 24, 24}},
    };
    for (const Placement& placement : placements) {
        const QString name = QString::fromUtf16(placement.name);
        const QWidget* control = fixture.control<QWidget>(name);
        // ASSERT ends the test at the first missing name, since the lines after it dereference the
        // pointer.
        ASSERT_NE(control, nullptr) << name.toStdString();
        EXPECT_EQ(control->geometry(), placement.geometry) << name.toStdString();
        EXPECT_EQ(control->parentWidget(), fixture.window->centralWidget()) << name.toStdString();
    }
    // 统计超文本浏览框 is placed like the others but stays hidden; isVisibleTo measures against the
    // window, so the result does not depend on the window itself being shown.
    EXPECT_FALSE(fixture.control<HtmlView>(QStringLiteral("统计超文本浏览框"))
                     ->isVisibleTo(fixture.window.get()));
    // Checked straight after construction: the button starts disabled and shows its waiting
    // caption.
    const auto* button = fixture.control<QPushButton>(QStringLiteral("推荐号码按钮"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("往期号获取中,请稍等..."));
}

// Compares the font each control asks for, not what the platform renders: families() in order,
// pixel size rather than point size, and bold or not.
TEST(MainWindowLayout, FontsAreTheDesignFacesAtPixelHeights) {
    const MainWindowFixture fixture;
    struct Case {
        const char16_t* name;
        const char16_t* face;
        int pixels;
        bool bold;
    };
    const Case cases[] = {
        {u"选择号库组合框", u"宋体", 16, false}, {u"标签1", u"黑体", 20, false},
        {u"标签9", u"宋体", 12, false},          {u"往期号列表框", u"宋体", 16, false},
        {u"精选号码标签", u"黑体", 35, true},    {u"综合号2标签", u"黑体", 29, true},
        {u"推荐号码按钮", u"宋体", 21, false},   {u"标签8", u"宋体", 12, false},
    };
    // Where the Windows faces are missing, the face the program carries stands in, then the
    // machine's CJK face for what it lacks: a control never asks for a face the machine does not
    // have.
    const auto installedFace = [](const QString& designed) {
        // A face installed on the machine is expected alone, with no fallback entries after it.
        if (QFontDatabase::hasFamily(designed)) {
            return QStringList{designed};
        }
        // Otherwise a two-entry list is expected, the carried face first and the machine's CJK
        // face second; 宋体 maps to the Song pair and any other face to the Hei pair.
        return designed == QStringLiteral("宋体")
                   ? QStringList{QStringLiteral("Velmora Song"), QStringLiteral("Noto Serif CJK SC")}
                   : QStringList{QStringLiteral("Velmora Hei"), QStringLiteral("Noto Sans CJK SC")};
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const QFont font = fixture.control<QWidget>(name)->font();
        EXPECT_EQ(font.families(), installedFace(QString::fromUtf16(c.face)))
            << name.toStdString();
        EXPECT_EQ(font.pixelSize(), c.pixels) << name.toStdString();
        EXPECT_EQ(font.bold(), c.bold) << name.toStdString();
    }
}

// Keeps the colour tables below as plain RGB triples; QColor built this way is fully opaque.
QColor rgb(int r, int g, int b) {
    return QColor(r, g, b);
}

// Checks each DesignLabel's text colour and the colours of its background gradient stops in order;
// stop positions are not compared, only the sequence of colours, and a plain background such as
// white for 号库信息标签 is expected as a single stop.
TEST(MainWindowLayout, LabelColoursAndBackgrounds) {
    const MainWindowFixture fixture;
    struct Case {
        const char16_t* name;
        QColor text;
        std::vector<QColor> background; // top to bottom
    };
    const QColor white = rgb(255, 255, 255);
    const Case cases[] = {
        {u"标签1", white, {rgb(0, 136, 255), rgb(83, 173, 255), rgb(170, 215, 255)}},
        {u"标签9", rgb(255, 128, 192), {rgb(208, 233, 255), rgb(240, 248, 255), white}},
        {u"标签2", rgb(0, 136, 255), {rgb(170, 215, 255), rgb(230, 243, 255), white}},
        {u"号库信息标签", rgb(255, 128, 192), {white}},
        {u"标签4", rgb(255, 0, 255), {white, rgb(255, 202, 255), rgb(255, 244, 255)}},
        {u"精选号码标签",
         rgb(255, 0, 0),
         {rgb(255, 236, 255), rgb(255, 225, 255), rgb(255, 208, 255)}},
        {u"标签6", rgb(0, 96, 192), {rgb(164, 211, 255)}},
        {u"综合号1标签", rgb(0, 118, 236), {rgb(208, 232, 255)}},
        {u"标签5", rgb(0, 96, 192), {rgb(164, 211, 255)}},
        {u"综合号2标签", rgb(0, 118, 236), {rgb(208, 232, 255)}},
        {u"标签7", rgb(0, 136, 255), {white}},
        {u"标签8", rgb(255, 80, 128), {white}},
        {u"版权标签", rgb(128, 128, 128), {rgb(221, 239, 255)}},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const auto* label = fixture.control<DesignLabel>(name);
        ASSERT_NE(label, nullptr) << name.toStdString();
        EXPECT_EQ(label->textColour(), c.text) << name.toStdString();
        std::vector<QColor> stops;
        // QGradientStop is a (position, colour) pair; only the colour half is kept.
        for (const QGradientStop& stop : label->backgroundStops()) {
            stops.push_back(stop.second);
        }
        EXPECT_EQ(stops, c.background) << name.toStdString();
    }
}

// Checks the painted pixels rather than the stops: the 32-pixel-high 标签1 is grabbed and its first,
// middle and last rows must match its three stop colours.
TEST(MainWindowLayout, GradientIsPaintedFromTopToBottom) {
    const MainWindowFixture fixture;
    auto* title = fixture.control<DesignLabel>(QStringLiteral("标签1"));
    const QImage image = title->grab().toImage();
    // Each channel may differ by up to 8 to allow for interpolation and rounding; row 16 of rows 0
    // to 31 lies close to the middle of the gradient, where rgb(83, 173, 255) is expected.
    const auto near = [](QColor actual, QColor expected) {
        return std::abs(actual.red() - expected.red()) <= 8 &&
               std::abs(actual.green() - expected.green()) <= 8 &&
               std::abs(actual.blue() - expected.blue()) <= 8;
    };
    // Sampled at the left edge, clear of the centred title text.
    EXPECT_TRUE(near(image.pixelColor(1, 0), rgb(0, 136, 255)))
        << image.pixelColor(1, 0).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(1, 16), rgb(83, 173, 255)))
        << image.pixelColor(1, 16).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(1, 31), rgb(170, 215, 255)))
        << image.pixelColor(1, 31).name().toStdString();
}

// Alignment is masked to one axis, so 标签9 passes with any vertical alignment as long as it is
// left-aligned, and 号库信息标签 with any horizontal one as long as it is bottom-aligned.
TEST(MainWindowLayout, AlignmentsAndDesignedTexts) {
    const MainWindowFixture fixture;
    const auto* notes = fixture.control<QLabel>(QStringLiteral("标签9"));
    EXPECT_EQ(notes->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_TRUE(notes->wordWrap());
    // The \r\n pairs and the leading spaces are part of the designed text and must match exactly.
    EXPECT_EQ(
        notes->text(),
        QStringLiteral("\r\n  *注：1、颜色越红(等级排前的号)出的概率越大。\r\n       "
                       "2、单个表格中如有2个以上推荐号码，越靠左的号优先级(开出的可能性)越高。"));
    const auto* info = fixture.control<QLabel>(QStringLiteral("号库信息标签"));
    EXPECT_EQ(info->alignment() & Qt::AlignVertical_Mask, Qt::AlignBottom);
    EXPECT_EQ(info->text(), QStringLiteral("共有 期号码用于推算,往期号越多推算结果越精准"));
    const auto* title = fixture.control<QLabel>(QStringLiteral("标签4"));
    EXPECT_EQ(title->alignment(), Qt::AlignCenter);
    EXPECT_EQ(title->text(), QStringLiteral("下 期 精 选 推 荐"));
    EXPECT_EQ(fixture.control<QLabel>(QStringLiteral("精选号码标签"))->text(),
              QStringLiteral("未 推 荐"));
}

// The footer shows the home address and opens it on a left click only; ScriptedDialogs records
// each opened address in openedAddresses, so the right click must leave it empty and the left
// click add exactly one entry.
TEST(MainWindowLayout, FooterNamesTheHomeAndOpensItWhenClicked) {
    MainWindowFixture fixture;
    auto* footer = fixture.control<QLabel>(QStringLiteral("版权标签"));
    EXPECT_TRUE(footer->text().contains(QStringLiteral("http://127.0.0.1:9")));
    EXPECT_EQ(footer->cursor().shape(), Qt::PointingHandCursor);
    // Shown and active first, so the clicks go to a visible widget in the active window.
    ASSERT_TRUE(fixture.showActive());
    QTest::mouseClick(footer, Qt::RightButton);
    EXPECT_TRUE(fixture.dialogs->openedAddresses.empty());
    QTest::mouseClick(footer, Qt::LeftButton);
    EXPECT_EQ(fixture.dialogs->openedAddresses,
              std::vector<QString>{QStringLiteral("http://127.0.0.1:9")});
}

// The address is the fixture's home host followed by a fixed page path.
TEST(MainWindowLayout, LastResultViewStartsOnTheHomeHostsPage) {
    const MainWindowFixture fixture;
    EXPECT_EQ(fixture.control<HtmlView>(QStringLiteral("超文本浏览框1"))->address(),
              QStringLiteral("http://127.0.0.1:9/soft/qelvarin/php/ycjg.php"));
}

// The windows of 数据分析 are hidden at start; none is built before the main window's first
// frame, and each is there, hidden, once something asks for it.
TEST(MainWindowLayout, TheAnalysisWindowsAreBuiltOnFirstUseNotAtStart) {
    // Each case pairs an object name with the accessor that builds that window on demand;
    // std::function lets the three accessors, with their different return types, share one table.
    const MainWindowFixture fixture;
    MainWindow& window = *fixture.window;
    const struct {
        const char* name;
        std::function<QWidget*()> ask;
    } cases[] = {
        {"预测战绩窗口", [&]() -> QWidget* { return window.recordWindow(); }},
        {"号码走势窗口", [&]() -> QWidget* { return window.trendWindow(); }},
        {"我的彩票窗口", [&]() -> QWidget* { return window.ticketsWindow(); }},
    };
    // Before any accessor runs, no child with these names may exist, so constructing the main
    // window built none of them.
    for (const auto& c : cases) {
        EXPECT_EQ(window.findChild<QWidget*>(QString::fromUtf8(c.name)), nullptr) << c.name;
    }
    for (const auto& c : cases) {
        // The first call builds the window as a child of the main window under that name and
        // leaves it hidden; a second call must hand back the same pointer rather than build again.
        QWidget* built = c.ask();
        ASSERT_NE(built, nullptr) << c.name;
        EXPECT_EQ(window.findChild<QWidget*>(QString::fromUtf8(c.name)), built) << c.name;
        EXPECT_TRUE(built->isHidden()) << c.name;
        EXPECT_EQ(c.ask(), built) << c.name << " is built once";
    }
}

// At start the intro overlay covers the central area: the picture box spans the full 849-pixel
// client width and ends just above the footer, and the transparent click label is its child
// covering it exactly.
TEST(MainWindowLayout, OverlayCoversTheClientAreaDownToTheFooter) {
    const MainWindowFixture fixture;
    const auto* picture = fixture.control<OverlayPicture>(QStringLiteral("教程图片框"));
    const auto* clickArea = fixture.control<QLabel>(QStringLiteral("教程透明标签"));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(clickArea, nullptr);
    const QRect client = fixture.window->clientArea();
    EXPECT_EQ(client.width(), 849);
    // The height is client.height() - 32 + 1, so the next check needs client.height() to be 467
    // here: 467 - 32 + 1 = 436 puts the picture's last row at 435, right above the footer's top at
    // 436.
    EXPECT_EQ(picture->geometry(), QRect(0, 0, 849, client.height() - 32 + 1));
    EXPECT_EQ(picture->geometry().bottom() + 1, 436); // the footer's top
    EXPECT_EQ(clickArea->parentWidget(), picture);
    EXPECT_EQ(clickArea->geometry(), QRect(QPoint(0, 0), picture->size()));
    EXPECT_TRUE(picture->isVisibleTo(fixture.window.get()));
    EXPECT_EQ(picture->pictureName(), QStringLiteral("introPage1"));
    // hasPicture shows that introPage1 was loaded from the carried pages and not left empty.
    EXPECT_TRUE(picture->hasPicture()); // the carried page
}

// Uses a bare OverlayPicture with no window: a 1300 by 690 image in an 849 by 436 box is scaled by
// the smaller ratio, 436/690 ≈ 0.632 against 849/1300 ≈ 0.653, so the height fills 436, the width
// becomes about 821, and it is centred with a band of about 14 pixels on each side.
TEST(MainWindowLayout, OverlayPictureIsFittedWholeKeepingItsProportions) {
    OverlayPicture box;
    box.resize(849, 436);
    QImage page(1300, 690, QImage::Format_ARGB32);
    page.fill(QColor(0, 128, 0));
    box.showPicture(QStringLiteral("guidePage1"), page);
    const QRect drawn = box.pictureRect();
    EXPECT_EQ(drawn.height(), 436);
    EXPECT_NEAR(drawn.width(), 1300.0 * 436 / 690, 1.0);
    EXPECT_NEAR(drawn.center().x(), 849 / 2.0, 1.0);
    const QImage image = box.grab().toImage();
    // Pixel 424, 218 is near the box centre, inside the picture; x 2 lies in the left band, which
    // must be painted white.
    EXPECT_EQ(image.pixelColor(424, 218), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(2, 218), QColor(Qt::white)); // the band beside the picture
}

// clientArea must equal the central widget's geometry and start on the row right after the menu
// bar's last row.
TEST(MainWindowLayout, ClientAreaIsTheCentralWidgetBelowTheMenuBar) {
    MainWindowFixture fixture;
    ASSERT_TRUE(fixture.showActive());
    // qWait(0) lets pending events run, so the menu bar and the central widget have their final
    // geometry before they are compared.
    QTest::qWait(0);
    EXPECT_EQ(fixture.window->clientArea(), fixture.window->centralWidget()->geometry());
    EXPECT_EQ(fixture.window->clientArea().top(),
              fixture.window->menuBar()->geometry().bottom() + 1);
}

// For each width the footer must follow the window width, the window must move to the centred x
// for its screen, and its y must stay unchanged.
TEST(MainWindowLayout, SizeChangeWidensTheFooterAndCentresTheWindowHorizontally) {
    MainWindowFixture fixture;
    ASSERT_TRUE(fixture.showActive());
    const int top = fixture.window->pos().y();
    // Going 1093, then 700, then 849 covers both narrowing and widening.
    for (const int width : {1093, 700, 849}) {
        fixture.window->resize(width, fixture.window->height());
        const QLabel* footer = fixture.control<QLabel>(QStringLiteral("版权标签"));
        // Polled until the footer width matches the new window width; the failure message prints
        // the width it reached.
        EXPECT_TRUE(fixture.waitFor([&] { return footer->width() == width; })) << footer->width();
        // Recomputed on every poll from the current screen and window widths.
        const auto centredLeftNow = [&] {
            return centredLeft(fixture.screenWidth(), fixture.window->width());
        };
        EXPECT_TRUE(fixture.waitFor([&] { return fixture.window->pos().x() == centredLeftNow(); }))
            << fixture.window->pos().x() << " " << centredLeftNow();
        EXPECT_EQ(fixture.window->pos().y(), top);
    }
}

// The first activation sets the window height so the client area is 468 high: the footer's top at
// 436 plus its 32-pixel height.
TEST(MainWindowLayout, FirstActivationFitsTheClientAreaToTheFooter) {
    MainWindowFixture fixture;
    ASSERT_TRUE(fixture.showActive());
    EXPECT_TRUE(fixture.waitFor([&] { return fixture.window->clientArea().height() == 436 + 32; }));
    const int fitted = fixture.window->height();
    // Only the first activation fits the height.
    fixture.window->resize(fixture.window->width(), fitted + 40);
    // A separate top-level widget takes activation, so activating the main window again is a fresh
    // activation.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    fixture.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fixture.window.get()));
    EXPECT_EQ(fixture.window->height(), fitted + 40);
}

} // namespace
} // namespace velmora
