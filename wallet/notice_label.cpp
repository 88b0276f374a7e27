/*
 * Paints the label's text itself: it wraps the text to the contents width, keeps as many lines as
 * fit at one line height each (never fewer than one), centres that block vertically and draws each
 * line with its glyphs centred in its own row.
 */
#include "wallet/notice_label.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace velmora {

void NoticeLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const qreal lineHeight =
        font().pixelSize() > 0 ? font().pixelSize() : QFontMetricsF(font()).height();
    QTextLayout layout(text(), font());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<QTextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        lines.push_back(line);
    }
    layout.endLayout();
    // For example, a 24-pixel-high area with a 12-pixel font shows 24 / 12 = 2 lines, so a third
    // wrapped line is dropped; an area only 10 high gives 0, raised to 1.
    const auto shown = std::min<std::size_t>(
        lines.size(),
        std::max<std::size_t>(1, static_cast<std::size_t>(area.height() / lineHeight)));
    const qreal top = area.top() + (area.height() - shown * lineHeight) / 2.0;
    const QFontMetricsF metrics(font());
    painter.setPen(palette().color(foregroundRole()));
    for (std::size_t i = 0; i < shown; ++i) {
        // Centre each glyph row in its line: the face's own ascent and descent exceed one line.
        const qreal baseline =
            top + i * lineHeight + (lineHeight + metrics.ascent() - metrics.descent()) / 2.0;
        // The line's top sits its own ascent above the computed baseline, so drawing at the origin
        // puts the glyphs on that baseline.
        lines[i].setPosition(QPointF(area.left(), baseline - lines[i].ascent()));
        lines[i].draw(&painter, QPointF());
    }
}

} // namespace velmora
