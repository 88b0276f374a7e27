/*
 * Decodes QOI pictures held in memory into QImage. qoiSize reads only the header. decodeQoi checks
 * the header, the end marker, the size limits and the channel count, then walks the operations
 * once: it keeps the previous pixel, a pending run and a 64-slot table of seen pixels, and writes
 * one ARGB32 pixel per step, row by row. Truncated or malformed input gives a null image, never a
 * partial one.
 */
#include "ui/common/qoi_image.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace velmora {

namespace {

constexpr qsizetype headerBytes = 14;
constexpr qsizetype endBytes = 8;
constexpr std::uint32_t largestSide = 16384;

// Most significant byte first, as the format stores width and height.
std::uint32_t bigEndian32(const unsigned char* at) {
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 |
           std::uint32_t(at[3]);
}

struct Pixel {
    unsigned char r = 0, g = 0, b = 0, a = 255;

    // The format's hash for the seen table: the starting pixel, opaque black, lands in slot (255 ×
    // 11) % 64 = 53.
    unsigned slot() const { return (r * 3u + g * 5u + b * 7u + a * 11u) % 64u; }
};

bool hasHeader(const unsigned char* data, qsizetype size) {
    return size >= headerBytes && data[0] == 'q' && data[1] == 'o' && data[2] == 'i' &&
           data[3] == 'f';
}

} // namespace

QSize qoiSize(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!hasHeader(data, bytes.size())) {
        return {};
    }
    // The top bit is cleared so the int is never negative; larger sizes than decodeQoi accepts
    // still pass.
    return {int(bigEndian32(data + 4) & 0x7FFFFFFF), int(bigEndian32(data + 8) & 0x7FFFFFFF)};
}

QImage decodeQoi(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    static constexpr unsigned char end[endBytes] = {0, 0, 0, 0, 0, 0, 0, 1};
    if (!hasHeader(data, size) || size < headerBytes + endBytes ||
        !std::equal(end, end + endBytes, data + size - endBytes)) {
        return {};
    }
    const std::uint32_t width = bigEndian32(data + 4);
    const std::uint32_t height = bigEndian32(data + 8);
    // The 16384 limit keeps each side within int and the image at most 1 GiB; byte 12 is the
    // channel count.
    if (width == 0 || height == 0 || width > largestSide || height > largestSide ||
        (data[12] != 3 && data[12] != 4)) {
        return {};
    }
    QImage picture(int(width), int(height), QImage::Format_ARGB32);
    if (picture.isNull()) {
        return {};
    }
    std::array<Pixel, 64> seen{};
    // Starts as opaque black; only the 0xFF operation sets alpha, so a picture without it decodes
    // fully opaque.
    Pixel pixel;
    int run = 0;
    qsizetype at = headerBytes;
    const qsizetype last = size - endBytes; // no operation reads into the end marker
    for (int y = 0; y < int(height); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < int(width); ++x) {
            if (run > 0) {
                --run;
            } else {
                if (at >= last) {
                    return {};
                }
                const unsigned char op = data[at++];
                // Tested before the two-bit tags: both codes start with the bits 11 and would
                // otherwise be read as a run.
                if (op == 0xFE || op == 0xFF) {
                    const qsizetype need = op == 0xFE ? 3 : 4;
                    if (at + need > last) {
                        return {};
                    }
                    pixel.r = data[at];
                    pixel.g = data[at + 1];
                    pixel.b = data[at + 2];
                    if (op == 0xFF) {
                        pixel.a = data[at + 3];
                    }
                    at += need;
                } else if ((op & 0xC0) == 0x00) {
                    pixel = seen[op];
                } else if ((op & 0xC0) == 0x40) {
                    // Each difference is two bits biased by 2, so -2 to 1, wrapping modulo 256:
                    // 0x6B keeps red and green and adds one to blue.
                    pixel.r = static_cast<unsigned char>(pixel.r + ((op >> 4) & 3) - 2);
                    pixel.g = static_cast<unsigned char>(pixel.g + ((op >> 2) & 3) - 2);
                    pixel.b = static_cast<unsigned char>(pixel.b + (op & 3) - 2);
                } else if ((op & 0xC0) == 0x80) {
                    if (at >= last) {
                        return {};
                    }
                    // Green moves by -32 to 31; red and blue move by green's change plus their own
                    // nibble biased by 8.
                    const int dg = (op & 0x3F) - 32;
                    const unsigned char second = data[at++];
                    pixel.r = static_cast<unsigned char>(pixel.r + dg + (second >> 4) - 8);
                    pixel.g = static_cast<unsigned char>(pixel.g + dg);
                    pixel.b = static_cast<unsigned char>(pixel.b + dg + (second & 0x0F) - 8);
                } else {
                    run = op & 0x3F; // this pixel and `run` more are the previous one
                }
                seen[pixel.slot()] = pixel;
            }
            line[x] = qRgba(pixel.r, pixel.g, pixel.b, pixel.a);
        }
    }
    return picture;
}

} // namespace velmora
