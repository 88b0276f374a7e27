// The tutorial pages must be carried in the program, decode, have the size the overlay is laid
// out for and keep their transparent rounded corners.
#include "ui/common/qoi_image.h"

#include <gtest/gtest.h>

#include <QFile>

#include <QImage>
#include <QString>

namespace {

const char* const kPages[] = {"introPage1", "introPage2", "introPage3", "guidePage1",
                              "guidePage2", "guidePage3", "guidePage4", "guidePage5"};

class OverlayPicture : public ::testing::TestWithParam<const char*> {};

TEST_P(OverlayPicture, LoadsFromTheResourcesWithAlpha) {
    const QString path = QStringLiteral(":/overlay/%1.png").arg(QLatin1String(GetParam()));
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull()) << path.toStdString();

    EXPECT_NEAR(picture.width(), 1300, 20);
    EXPECT_NEAR(picture.height(), 690, 20);
    ASSERT_TRUE(picture.hasAlphaChannel());

    // Corners are cut round (transparent), the middle is fully drawn.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 1, picture.height() - 1)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255);

    // The copy for high-density screens: the same page at exactly twice the size.
    const QString sharpPath = QStringLiteral(":/overlay/%1@2x.png").arg(QLatin1String(GetParam()));
    const QImage sharp(sharpPath);
    ASSERT_FALSE(sharp.isNull()) << sharpPath.toStdString();
    EXPECT_EQ(sharp.size(), picture.size() * 2);
    EXPECT_EQ(qAlpha(sharp.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(sharp.pixel(sharp.width() / 2, sharp.height() / 2)), 255);
}

INSTANTIATE_TEST_SUITE_P(AllPages, OverlayPicture, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The first page is also carried as QOI, and the first frame is drawn from it: it must hold the
// very pixels of its PNG (a page rendered again without its QOI copy fails here).
TEST(FirstOverlayPage, ItsQoiCopyHoldsThePngsPixels) {
    for (const char* name : {"introPage1", "introPage1@2x"}) {
        QFile carried(QStringLiteral(":/overlay/%1.qoi").arg(QLatin1String(name)));
        ASSERT_TRUE(carried.open(QIODevice::ReadOnly)) << name;
        const QImage fromQoi = velmora::decodeQoi(carried.readAll());
        const QImage fromPng = QImage(QStringLiteral(":/overlay/%1.png").arg(QLatin1String(name)))
                                   .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(fromQoi.isNull()) << name;
        EXPECT_EQ(fromQoi, fromPng) << name;
    }
}

} // namespace
