// The engine library itself, loaded from where it was built: what it accepts, and what it
// changes and leaves alone in the application's look.
#include "platform/shared_library.h"
#include "skin/skin_catalogue.h"
#include "skin/skin_format.h"
#include "skin_test_support.h"
#include "ui/common/skin_loader.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cstdlib>

namespace velmora {
namespace {

// Each test starts and ends with an empty sheet and the standard palette, set by the base fixture.
// It calls the engine straight through its exported attach function in the library built with the
// tests.
class SkinEngine : public testing::UnskinnedApplication {
protected:
    void SetUp() override {
        UnskinnedApplication::SetUp();
        // A function-local static loads the library on the first SetUp and keeps it for the whole
        // process, so later tests reuse one handle. If that load fails, every test stops at the
        // assert below.
        static const std::optional<SharedLibrary> library =
            SharedLibrary::load(VELMORA_BUILT_SKIN_ENGINE);
        ASSERT_TRUE(library);
        // The exported name is cast to the API's function type; a missing symbol stops this SetUp.
        attach = reinterpret_cast<VelmoraAttachSkinResource>(library->symbol("attachSkinResource"));
        ASSERT_NE(attach, nullptr);
    }

    // An empty array is passed as nullptr rather than as a pointer to empty data, and the trailing
    // arguments as "" and zeros. The result is the engine's code, checked against the velmoraSkin
    // constants.
    int attachBytes(const QByteArray& bytes) const {
        return attach(bytes.isEmpty() ? nullptr : bytes.constData(), static_cast<int>(bytes.size()),
                      "", 0, 0, 0);
    }

    VelmoraAttachSkinResource attach = nullptr;
};

// Only red, green and blue are compared, each within 3; alpha is ignored. Example: #a9cef7 is near
// #a8cff5, with differences of 1, 1 and 2.
bool near(QColor actual, QColor expected) {
    constexpr int tolerance = 3;
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// grab() renders the widget off screen on every call, so a pixel read after attaching shows the
// new style.
QColor pixel(QWidget& widget, int x, int y) {
    return widget.grab().toImage().pixelColor(x, y);
}

TEST_F(SkinEngine, RefusesWhatIsNotASkinAndChangesNothing) {
    const QByteArray skin = carriedSkin(4);
    QByteArray otherVersion = skin;
    // Byte 4 is the low byte of the version field, so only the version is wrong and the length
    // still matches.
    otherVersion[4] = 9;
    const QColor windowBefore = QApplication::palette().color(QPalette::Window);
    const struct {
        const char* what;
        QByteArray bytes;
        // The length is separate from the bytes, so a valid skin can be offered with length 0, -5
        // or three bytes short.
        int length;
        int result;
    } cases[] = {
        {"no data", QByteArray(), 0, velmoraSkinNoData},
        {"a skin with length 0", skin, 0, velmoraSkinNoData},
        {"a negative length", skin, -5, velmoraSkinNoData},
        {"another signature", QByteArray("VSKX") + skin.mid(4), static_cast<int>(skin.size()),
         velmoraSkinBadSignature},
        {"another version", otherVersion, static_cast<int>(skin.size()), velmoraSkinBadVersion},
        {"a skin cut short", skin, static_cast<int>(skin.size()) - 3, velmoraSkinBadLength},
        {"a bad colour", QByteArray(skin).replace("#f3f8ff", "#f3f8zz"),
         static_cast<int>(skin.size()), velmoraSkinBadContent},
    };
    for (const auto& c : cases) {
        // Unlike attachBytes, this passes c.length rather than the buffer's own size.
        EXPECT_EQ(attach(c.bytes.isEmpty() ? nullptr : c.bytes.constData(), c.length, "", 0, 0, 0),
                  c.result)
            << c.what;
        // Nothing is reset between cases, so a case that attached anything would also fail the
        // checks of every later case.
        EXPECT_TRUE(qApp->styleSheet().isEmpty()) << c.what;
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), windowBefore) << c.what;
    }
}

TEST_F(SkinEngine, EveryCarriedSkinAttaches) {
    const std::vector<skin::SkinDefinition> catalogue = skin::skinCatalogue();
    // Nothing is reset between skins either; each attach must replace the whole sheet and palette
    // left by the one before.
    for (int n = 1; n <= 33; ++n) {
        ASSERT_EQ(attachBytes(carriedSkin(n)), velmoraSkinAttached) << n;
        // Skin n is catalogue entry n-1; the format test asserts the catalogue holds 33.
        const skin::SkinDefinition& definition = catalogue[static_cast<std::size_t>(n - 1)];
        EXPECT_TRUE(qApp->styleSheet().startsWith(
            QStringLiteral("/* velmora-skin: %1 */").arg(QString::fromStdString(definition.name))))
            << n;
        EXPECT_EQ(QApplication::palette().color(QPalette::Window).name(),
                  QString::fromStdString(skin::formatColour(definition.window)))
            << n;
    }
}

// Every picture a skin's style sheet names is one of the engine's, and is named with its suffix:
// a name without one makes Qt read the MIME database and probe the image formats (the regular
// expression library and an image plugin loaded) when the first drop-down is painted.
TEST_F(SkinEngine, EveryPictureASkinNamesExistsAndCarriesItsSuffix) {
    // The capture takes everything from "url(" to the first ')', so a name in quotes would keep
    // them and fail the exists check.
    const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    for (int n = 1; n <= 33; ++n) {
        ASSERT_EQ(attachBytes(carriedSkin(n)), velmoraSkinAttached) << n;
        const QString sheet = qApp->styleSheet();
        int pictures = 0;
        for (const QRegularExpressionMatch& match : url.globalMatch(sheet)) {
            const QString name = match.captured(1);
            // The name is checked exactly as the sheet gives it, so it must resolve in this
            // process once the engine is loaded.
            EXPECT_TRUE(QFile::exists(name)) << n << ": " << name.toStdString();
            EXPECT_FALSE(QFileInfo(name).suffix().isEmpty()) << n << ": " << name.toStdString();
            ++pictures;
        }
        // Each skin must name at least one picture, so a sheet with no url() fails here.
        EXPECT_GT(pictures, 0) << n;
    }
}

TEST_F(SkinEngine, SkinFourDrawsTheCommonControlsInSkyBlue) {
    QPushButton button(QStringLiteral("推荐"));
    button.resize(120, 40);
    QLineEdit edit;
    edit.resize(120, 30);
    QComboBox selector;
    selector.addItem(QStringLiteral("使用注册1月号库数据推算"));
    selector.resize(300, 22);
    // The widgets exist before the skin is attached, so the check shows that attaching restyles
    // widgets already built. This pixel is read at the centre; the one after attaching is read at
    // y 3, near the top edge.
    const QColor buttonBefore = pixel(button, 60, 20);

    ASSERT_EQ(attachBytes(carriedSkin(4)), velmoraSkinAttached);
    EXPECT_TRUE(qApp->styleSheet().startsWith(testing::skyBlueMarker));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xf3, 0xf8, 0xff));
    const QColor buttonAfter = pixel(button, 60, 3);
    EXPECT_NE(buttonAfter, buttonBefore);
    // Blue must exceed red by more than 100; #0088ff, skin 4's focus colour, gives 255 - 0 = 255.
    EXPECT_GT(buttonAfter.blue() - buttonAfter.red(), 100) << buttonAfter.name().toStdString();
    // The edit box: a light-blue frame around white.
    EXPECT_TRUE(near(pixel(edit, 0, 15), QColor(0xa8, 0xcf, 0xf5)))
        << pixel(edit, 0, 15).name().toStdString();
    // (60, 15) is the centre of the 120x30 edit, inside the frame.
    EXPECT_TRUE(near(pixel(edit, 60, 15), Qt::white));
    // The drop-down arrow is the engine's own picture, drawn in the text colour of the skin.
    const QImage selectorImage = selector.grab().toImage();
    bool arrowDrawn = false;
    // Scans the rightmost 18 columns at every height; one pixel within 3 of #4a6a8a is enough.
    for (int x = selectorImage.width() - 18; x < selectorImage.width(); ++x) {
        for (int y = 0; y < selectorImage.height(); ++y)
            arrowDrawn =
                arrowDrawn || near(selectorImage.pixelColor(x, y), QColor(0x4a, 0x6a, 0x8a));
    }
    EXPECT_TRUE(arrowDrawn);
}

// Windows colour their own labels and the grid; the skin must not paint over that.
TEST_F(SkinEngine, ControlsThatColourThemselvesKeepTheirColours) {
    // Four controls colour themselves in different ways: a widget style sheet with a gradient, a
    // palette with auto-filled background, a table's Base colour and an item background, and a
    // button's own style sheet. All are built before the skin is attached.
    QLabel gradientTitle(QStringLiteral("下 期 出 号 范 围 及 等 级"));
    gradientTitle.resize(200, 32);
    gradientTitle.setStyleSheet(
        QStringLiteral("QLabel { color: white; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                       "stop:0 rgb(0,136,255), "
                       "stop:1 rgb(170,215,255)); }"));
    QLabel paletteNote(QStringLiteral("*注"));
    paletteNote.resize(200, 32);
    paletteNote.setAutoFillBackground(true);
    QPalette notePalette = paletteNote.palette();
    notePalette.setColor(QPalette::Window, QColor(221, 239, 255));
    notePalette.setColor(QPalette::WindowText, QColor(255, 128, 192));
    paletteNote.setPalette(notePalette);
    QTableWidget grid(2, 2);
    grid.resize(200, 100);
    QPalette gridPalette = grid.palette();
    gridPalette.setColor(QPalette::Base, QColor(208, 232, 255));
    grid.setPalette(gridPalette);
    auto* cell = new QTableWidgetItem(QStringLiteral("未推荐"));
    cell->setBackground(QColor(255, 244, 255));
    grid.setItem(0, 0, cell);
    QPushButton ownButton(QStringLiteral("own"));
    ownButton.resize(80, 30);
    ownButton.setStyleSheet(
        QStringLiteral("QPushButton { background: rgb(255,0,255); border: none; }"));

    ASSERT_EQ(attachBytes(carriedSkin(4)), velmoraSkinAttached);

    // The title is 32 pixels high, so row 0 should show the gradient's first stop and row 31 its
    // last.
    EXPECT_TRUE(near(pixel(gradientTitle, 2, 0), QColor(0, 136, 255)))
        << pixel(gradientTitle, 2, 0).name().toStdString();
    EXPECT_TRUE(near(pixel(gradientTitle, 2, 31), QColor(170, 215, 255)));
    EXPECT_TRUE(near(pixel(paletteNote, 2, 2), QColor(221, 239, 255)))
        << pixel(paletteNote, 2, 2).name().toStdString();
    EXPECT_EQ(paletteNote.palette().color(QPalette::WindowText), QColor(255, 128, 192));
    const QRect cellRect = grid.visualItemRect(cell);
    // visualItemRect is in viewport coordinates; mapping to the grid gives a point in grab()'s
    // image of the whole grid, and 3 pixels in keeps it off the grid lines.
    const QPoint inCell = grid.viewport()->mapTo(&grid, cellRect.topLeft() + QPoint(3, 3));
    EXPECT_TRUE(near(pixel(grid, inCell.x(), inCell.y()), QColor(255, 244, 255)))
        << pixel(grid, inCell.x(), inCell.y()).name().toStdString();
    // A point 3 pixels inside the viewport's lower-right corner is expected to show the palette's
    // Base colour, not a cell's.
    const QPoint outside = grid.viewport()->mapTo(
        &grid, QPoint(grid.viewport()->width() - 3, grid.viewport()->height() - 3));
    EXPECT_TRUE(near(pixel(grid, outside.x(), outside.y()), QColor(208, 232, 255)))
        << pixel(grid, outside.x(), outside.y()).name().toStdString();
    // x 4 at half the 30-pixel height, inside the button since its sheet removes the border.
    EXPECT_TRUE(near(pixel(ownButton, 4, 15), QColor(255, 0, 255)))
        << pixel(ownButton, 4, 15).name().toStdString();
}

} // namespace
} // namespace velmora
