#pragma once
// Reads pictures in the QOI format (qoiformat.org): a 14-byte header ("qoif", width and height
// as big-endian 32-bit numbers, channels, colour space), then each pixel as a run of the
// previous one, an index into the 64 pixels seen last, a small or luma difference to the
// previous pixel, or the pixel itself; then seven zero bytes and a one. For flat drawings it
// decodes several times faster than PNG, which is why the tutorial's first page is carried so.
#include <QByteArrayView>
#include <QImage>

namespace velmora {

// The picture as QImage::Format_ARGB32 (what Qt's PNG reader gives for an RGBA picture, so
// everything drawn from it is the same); a null image when the bytes are not a whole QOI picture
// of at most 16384 × 16384 pixels.
QImage decodeQoi(QByteArrayView bytes);
// The size the header gives; invalid when the bytes do not start like a QOI picture.
QSize qoiSize(QByteArrayView bytes);

} // namespace velmora
