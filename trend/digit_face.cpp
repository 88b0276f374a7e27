/*
 * Draws strings of decimal digits by placing a raw font's digit glyphs at whole-pixel positions
 * worked out from rounded advances, with no text shaping. The constructor reads each digit's glyph
 * and advance once, and draw centres a run of them in a cell and hands it to the painter as one
 * glyph run.
 */
#include "trend/digit_face.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRect>

#include <cmath>

namespace velmora {

DigitFace::DigitFace(const QFont& font) : m_face(QRawFont::fromFont(font)) {
    const QList<quint32> glyphs = m_face.glyphIndexesForString(QStringLiteral("0123456789"));
    const QList<QPointF> advances = m_face.advancesForGlyphIndexes(glyphs);
    // A digit the face lacks keeps glyph and advance zero.
    for (int digit = 0; digit < 10 && digit < glyphs.size(); ++digit) {
        m_glyphs[static_cast<std::size_t>(digit)] = glyphs[digit];
        m_advances[static_cast<std::size_t>(digit)] =
            static_cast<int>(std::lround(advances[digit].x()));
    }
    m_ascent = static_cast<int>(std::lround(m_face.ascent()));
    m_height = m_ascent + static_cast<int>(std::lround(m_face.descent()));
}

bool DigitFace::draw(QPainter& painter, const QRect& cell, QStringView digits) const {
    if (digits.isEmpty() || digits.size() > 10) {
        return false;
    }
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(digits.size());
    positions.reserve(digits.size());
    int width = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return false;
        }
        width += m_advances[static_cast<std::size_t>(c.unicode() - u'0')];
    }
    // The sum of rounded advances centres the run: two digits of advance 7 in a 20-pixel-wide cell
    // start 3 pixels in.
    int x = cell.left() + (cell.width() - width) / 2;
    const int baseline = cell.top() + (cell.height() - m_height) / 2 + m_ascent;
    for (const QChar c : digits) {
        const auto digit = static_cast<std::size_t>(c.unicode() - u'0');
        glyphs.append(m_glyphs[digit]);
        positions.append(QPointF(x, baseline));
        x += m_advances[digit];
    }
    QGlyphRun run;
    run.setRawFont(m_face);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
    return true;
}

// A negative value draws nothing, because the minus sign is not a digit.
void DigitFace::draw(QPainter& painter, const QRect& cell, int value) const {
    draw(painter, cell, QString::number(value));
}

} // namespace velmora
