/*
 * Checks that DigitFace draws a text of digits into a cell only when it accepts the text, and
 * reports this through its return value. The parameterised test paints on a white picture and
 * finds the dark pixels. All of them must lie inside the cell, with their horizontal centre within
 * two pixels of the cell's. Refused texts must leave no ink at all. A second test shows that a
 * leading zero is drawn and that an integer draws the same as its digits.
 */
#include "trend/digit_face.h"
#include "ui/common/design_fonts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace velmora {
namespace {

// Where ink fell on a white picture: its columns and whether any lies outside `cell`.
struct Ink {
    int left = -1;
    int right = -1;
    bool outsideCell = false;
};

// Any pixel with lightness of 200 or less counts as ink. left stays -1 when none is found, so it
// doubles as the no-ink signal.
Ink inkOf(const QImage& picture, const QRect& cell) {
    Ink ink;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y).lightness() > 200) {
                continue;
            }
            // -1 must not take part in the min, so the first ink found sets left outright.
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.outsideCell = ink.outsideCell || !cell.contains(x, y);
        }
    }
    return ink;
}

struct DigitsCase {
    std::string name;
    QString text;
    bool drawn;
};

class DigitFaceTest : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(DigitFaceTest, DrawsOnlyDigitsCentredInTheirCell) {
    const DigitFace face(songFont(12));
    const QRect cell(30, 4, 58, 18);
    QImage picture(120, 26, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    const bool drawn = face.draw(painter, cell, GetParam().text);
    painter.end();

    const Ink ink = inkOf(picture, cell);
    EXPECT_EQ(drawn, GetParam().drawn);
    if (!GetParam().drawn) {
        EXPECT_EQ(ink.left, -1) << "nothing is drawn for a text it refuses";
        return;
    }
    ASSERT_GE(ink.left, 0);
    EXPECT_FALSE(ink.outsideCell);
    // Worked example: ink in columns 40 to 76 gives (40+76+1)/2 = 58. The cell spans 30 to 87, so
    // its centre is also 58, a difference of 0.
    const int inkCentre = (ink.left + ink.right + 1) / 2;
    EXPECT_LE(std::abs(inkCentre - cell.center().x()), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DigitFaceTest,
    ::testing::Values(DigitsCase{"one_digit", QStringLiteral("7"), true},
                      DigitsCase{"a_period", QStringLiteral("25140"), true},
                      DigitsCase{"a_leading_zero", QStringLiteral("04101"), true},
                      DigitsCase{"empty", QString(), false},
                      DigitsCase{"a_letter", QStringLiteral("2514a"), false},
                      DigitsCase{"a_minus_sign", QStringLiteral("-5"), false},
                      DigitsCase{"eleven_digits", QStringLiteral("12345678901"), false}),
    [](const auto& info) { return info.param.name; });

TEST(DigitFace, ALeadingZeroIsDrawnAndANumberAsItsDigits) {
    const DigitFace face(songFont(12));
    const QRect cell(0, 0, 58, 18);
    const auto picture = [&](const auto& what) {
        QImage image(58, 18, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        face.draw(painter, cell, what);
        return image;
    };
    // Images of the same size compare pixel by pixel, so dropping the zero must change the ink.
    EXPECT_NE(picture(QStringLiteral("04101")), picture(QStringLiteral("4101")));
    EXPECT_EQ(picture(470), picture(QStringLiteral("470")));
}

} // namespace
} // namespace velmora
