// The overlay picture on a screen of two device pixels per pixel (this test runs with
// QT_SCALE_FACTOR=2): it is drawn from the page's @2x copy, scaled down to the box, never from
// the 1300 × 690 copy scaled up, and it takes the same place in the layout as at 1×.
#include "ui/common/overlay_picture.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmora {
namespace {

// The page as it would be drawn into `target` device pixels from one carried copy.
QImage drawnFrom(const QString& path, const QSize& target) {
    return QImage(path)
        .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// Mean difference per colour channel over the fully opaque pixels of `expected`.
double meanDifference(const QImage& drawn, const QImage& expected, const QPoint& offset) {
    double total = 0;
    long count = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            if (qAlpha(want) != 255) {
                continue;
            }
            const QRgb got = drawn.pixel(offset.x() + x, offset.y() + y);
            total += std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
                     std::abs(qBlue(got) - qBlue(want));
            count += 3;
        }
    }
    return count == 0 ? 1e9 : total / static_cast<double>(count);
}

TEST(OverlayPictureAtTwiceTheDensity, IsDrawnFromTheTwiceSizedCopyInTheSameLayout) {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";
    OverlayPicture box;
    box.resize(849, 436);
    box.showPicture(QStringLiteral("guidePage1"));
    EXPECT_EQ(box.carriedPath(), QStringLiteral(":/overlay/guidePage1@2x.png"));

    // The same place as at 1×, in pixels of the layout.
    const QRect drawn = box.pictureRect();
    EXPECT_EQ(drawn.height(), 436);
    EXPECT_NEAR(drawn.width(), 1300.0 * 436 / 690, 1.0);

    const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.devicePixelRatio(), 2.0);
    ASSERT_EQ(shown.size(), QSize(849 * 2, 436 * 2));
    const QSize target = drawn.size() * 2;
    // The 1× copy would have to be scaled up to fill the box: that is what must not happen.
    ASSERT_GT(target.width(), QImage(QStringLiteral(":/overlay/guidePage1.png")).width());

    const double fromSharp =
        meanDifference(shown, drawnFrom(QStringLiteral(":/overlay/guidePage1@2x.png"), target),
                       drawn.topLeft() * 2);
    const double fromSmall = meanDifference(
        shown, drawnFrom(QStringLiteral(":/overlay/guidePage1.png"), target), drawn.topLeft() * 2);
    EXPECT_LT(fromSharp, 1.0);
    EXPECT_LT(fromSharp * 3, fromSmall) << "sharp " << fromSharp << ", small " << fromSmall;
}

TEST(OverlayPictureAtTwiceTheDensity, APictureHandedOverWholeIsDrawnAsGiven) {
    OverlayPicture box;
    box.resize(849, 436);
    QImage page(1300, 690, QImage::Format_ARGB32);
    page.fill(QColor(0, 128, 0));
    box.showPicture(QStringLiteral("guidePage1"), page);
    EXPECT_TRUE(box.carriedPath().isEmpty());
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.pixelColor(849, 436), QColor(0, 128, 0));
    EXPECT_EQ(shown.pixelColor(4, 436), QColor(Qt::white));
}

} // namespace
} // namespace velmora
