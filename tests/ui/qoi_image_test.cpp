// The QOI reader: every operation of the format on a picture made by hand, and bytes that are not
// a whole picture give no picture (never a read past the end).
#include "ui/common/qoi_image.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using velmora::decodeQoi;
using velmora::qoiSize;

QByteArray qoi(unsigned width, unsigned height, std::initializer_list<int> operations,
               bool endMarker = true, int channels = 4) {
    QByteArray bytes("qoif");
    for (const unsigned value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.append(static_cast<char>((value >> shift) & 0xFF));
        }
    }
    bytes.append(static_cast<char>(channels));
    bytes.append('\0');
    for (const int byte : operations) {
        bytes.append(static_cast<char>(byte));
    }
    if (endMarker) {
        bytes.append(QByteArray(7, '\0'));
        bytes.append('\1');
    }
    return bytes;
}

TEST(QoiImage, ReadsEveryOperation) {
    // 4 × 2: a pixel, a small difference, a luma difference, a pixel with alpha, the first pixel
    // again by its index, and a run of it for the last three.
    const int firstSlot = (10 * 3 + 20 * 5 + 30 * 7 + 255 * 11) % 64;
    const QImage picture = decodeQoi(qoi(4, 2,
                               {0xFE, 10, 20, 30,                   // RGB
                                0x40 | 3 << 4 | 1 << 2 | 2,         // DIFF +1 -1 0
                                0x80 | (5 + 32), (-3 + 8) << 4 | (2 + 8), // LUMA g+5 r+2 b+7
                                0xFF, 1, 2, 3, 128,                 // RGBA
                                firstSlot,                          // INDEX
                                0xC0 | 2}));                        // RUN of 3
    ASSERT_FALSE(picture.isNull());
    ASSERT_EQ(picture.size(), QSize(4, 2));
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32);
    const QRgb expected[8] = {qRgba(10, 20, 30, 255), qRgba(11, 19, 30, 255),
                              qRgba(13, 24, 37, 255), qRgba(1, 2, 3, 128),
                              qRgba(10, 20, 30, 255), qRgba(10, 20, 30, 255),
                              qRgba(10, 20, 30, 255), qRgba(10, 20, 30, 255)};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(picture.pixel(i % 4, i / 4), expected[i]) << "pixel " << i;
    }
    EXPECT_EQ(qoiSize(qoi(4, 2, {})), QSize(4, 2));
}

struct NotAPicture {
    const char* name;
    QByteArray bytes;
};

class QoiRefusal : public ::testing::TestWithParam<NotAPicture> {};

TEST_P(QoiRefusal, GivesNoPicture) {
    EXPECT_TRUE(decodeQoi(GetParam().bytes).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, QoiRefusal,
    ::testing::Values(
        NotAPicture{"Empty", {}},
        NotAPicture{"OtherMagic", QByteArray(qoi(1, 1, {0xFE, 1, 2, 3})).replace(0, 4, "qoix")},
        NotAPicture{"NoEndMarker", qoi(1, 1, {0xFE, 1, 2, 3}, false)},
        NotAPicture{"ZeroWidth", qoi(0, 1, {0xFE, 1, 2, 3})},
        NotAPicture{"WiderThanAnyPage", qoi(16385, 1, {0xC0 | 61})},
        NotAPicture{"OddChannels", qoi(1, 1, {0xFE, 1, 2, 3}, true, 5)},
        NotAPicture{"FewerPixelsThanTheHeaderSays", qoi(3, 1, {0xFE, 1, 2, 3})},
        // The operation's bytes run into the end marker.
        NotAPicture{"RgbaCutShort", qoi(1, 1, {0xFF, 1, 2})},
        NotAPicture{"LumaCutShort", qoi(1, 1, {0x80 | 32})}),
    [](const ::testing::TestParamInfo<NotAPicture>& info) { return std::string(info.param.name); });

} // namespace
