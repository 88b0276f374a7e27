#pragma once
// Whole numbers drawn straight from a face's digit glyphs. Every cell of the trend chart holds a
// number; laying each out as text shapes it again and, at the fractional positions centring
// gives, rasterises each digit up to four times. Digits set at whole pixels skip both.
#include <QFont>
#include <QRawFont>
#include <QStringView>

#include <array>

class QPainter;
class QRect;

namespace velmora {

class DigitFace {
public:
    explicit DigitFace(const QFont& font);

    // `digits` centred in `cell`, in the painter's pen colour. False, and nothing drawn, when
    // the text holds anything but the digits 0-9 (or more than ten of them).
    bool draw(QPainter& painter, const QRect& cell, QStringView digits) const;
    void draw(QPainter& painter, const QRect& cell, int value) const;

private:
    QRawFont m_face;
    std::array<quint32, 10> m_glyphs{};
    std::array<int, 10> m_advances{};
    int m_ascent = 0;
    int m_height = 0;
};

} // namespace velmora
