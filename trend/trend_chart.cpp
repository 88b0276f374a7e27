/*
 * Shows a trend table in a scroll area that paints only the rows in view; when the table, options
 * or size change, only the scroll ranges are worked out again. Each paint shifts
 * TrendChartPainter's bands by the scroll bar values instead of moving pixels, and clips the rows
 * between the fixed header and statistics bands. TrendGlyphs keeps glyphs prepared for the
 * screen's pixel ratio, and renderWhole switches it to ratio one while it paints a separate
 * picture. Tooltips map a viewport point back to a position, a digit and a row.
 */
#include "trend/trend_chart.h"

#include "net/qt_text.h"
#include "ui/common/design_fonts.h"

#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace velmora {

namespace {

using G = TrendGeometry;

// A raster picture taller than this is beyond what painters and viewers handle well.
constexpr int tallestPicture = 16'000;

} // namespace

TrendChart::TrendChart(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("走势图表"));
    setFrameShape(QFrame::NoFrame);
    // Every pixel of the viewport is painted by the chart itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // One wheel or arrow step moves one row or one cell.
    verticalScrollBar()->setSingleStep(G::rowHeight);
    horizontalScrollBar()->setSingleStep(G::cellWidth);
}

void TrendChart::setTable(TrendTable table) {
    m_table = std::move(table);
    // The statistics are rebuilt with the table, so every band paints from the same data.
    m_statistics = trendStatistics(m_table);
    updateScrollRanges();
    viewport()->update();
}

void TrendChart::setOptions(const TrendOptions& options) {
    m_options = options;
    updateScrollRanges();
    viewport()->update();
}

void TrendChart::scrollToNewest() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

int TrendChart::rowsAreaHeight() const {
    return std::max(0, viewport()->height() - G::headerHeight - G::statisticsHeight);
}

std::pair<int, int> TrendChart::visibleRows() const {
    const int area = rowsAreaHeight();
    // A table with no rows, or no room left for rows, gives the empty pair {0, -1}.
    if (m_table.rowCount() == 0 || area == 0) {
        return {0, -1};
    }
    const int shift = verticalScrollBar()->value();
    // With rows 20 pixels tall, a shift of 45 and an area of 100, rows 2 to 7 are in view ((45 +
    // 99) / 20 = 7), and the last is capped at the table's final row.
    return {shift / G::rowHeight,
            std::min(m_table.rowCount() - 1, (shift + area - 1) / G::rowHeight)};
}

QRect TrendChart::cellRect(int row, int position, int digit) const {
    const G geometry(m_options, m_table.game);
    return QRect(geometry.cellLeft(position, digit) - horizontalScrollBar()->value(),
                 G::headerHeight + row * G::rowHeight - verticalScrollBar()->value(), G::cellWidth,
                 G::rowHeight);
}

int TrendChart::preferredWidth() const {
    return G(m_options, m_table.game).width() + verticalScrollBar()->sizeHint().width();
}

void TrendChart::updateScrollRanges() {
    const int area = rowsAreaHeight();
    QScrollBar* vertical = verticalScrollBar();
    // The page step stays at least one row, so paging still moves when the area has shrunk to
    // nothing.
    vertical->setPageStep(std::max(G::rowHeight, area));
    // The range ends where the last row meets the bottom of the area: 300 rows of 20 pixels in a
    // 400-pixel area scroll up to 5600.
    vertical->setRange(0, std::max(0, m_table.rowCount() * G::rowHeight - area));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setPageStep(viewport()->width());
    horizontal->setRange(0, std::max(0, G(m_options).width() - viewport()->width()));
}

void TrendChart::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // This is read before the ranges change, so a chart showing the newest row still shows it
    // after a resize.
    const bool wasAtNewest = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    updateScrollRanges();
    if (wasAtNewest) {
        scrollToNewest();
    }
}

// Nothing is moved in place; the whole viewport repaints at the new scroll values.
void TrendChart::scrollContentsBy(int dx, int dy) {
    Q_UNUSED(dx);
    Q_UNUSED(dy);
    viewport()->update();
}

void TrendChart::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(viewport());
    if (m_table.rowCount() == 0) {
        paintEmpty(painter);
        return;
    }
    // The glyph atlas is rebuilt only when the pixel ratio differs from the last one prepared.
    m_glyphs.prepare(devicePixelRatioF());
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int xShift = horizontalScrollBar()->value();
    const int area = rowsAreaHeight();
    const auto [first, last] = visibleRows();
    // The bands are painted each time rather than kept as pictures: from the glyph cache they
    // cost little, and a picture of each would hold half a megabyte.
    const TrendChartPainter chartPainter(m_table, m_statistics, m_options, m_glyphs);
    painter.save();
    // The clip keeps the rows inside the band between the header and the statistics.
    painter.setClipRect(0, G::headerHeight, width, area);
    // Rows end before the area does in a short history: the rest is plain background.
    painter.fillRect(QRect(0, G::headerHeight, width, area), Qt::white);
    // rowZeroTop is where row 0 would sit, so row r lands at the header height plus r row heights,
    // minus the scroll value.
    chartPainter.paintRows(painter, first, last, G::headerHeight - verticalScrollBar()->value(),
                           xShift, width);
    painter.restore();
    chartPainter.paintHeader(painter, 0, xShift, width);
    chartPainter.paintStatistics(painter, height - G::statisticsHeight, xShift, width);
}

void TrendChart::paintEmpty(QPainter& painter) const {
    painter.fillRect(viewport()->rect(), Qt::white);
    painter.setPen(QColor(0x66, 0x6e, 0x78));
    painter.setFont(songFont(14));
    painter.drawText(viewport()->rect(), Qt::AlignCenter,
                     QStringLiteral("还没有往期号码：主窗口取得号库后，这里显示它的走势。"));
}

// Only tooltip events are handled here. They are consumed whether or not a tip shows, and marked
// ignored when the point has nothing to tell.
bool TrendChart::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QAbstractScrollArea::viewportEvent(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    if (const QString tip = cellTip(help->pos()); !tip.isEmpty()) {
        QToolTip::showText(help->globalPos(), tip, viewport());
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

QString TrendChart::cellTip(QPoint at) const {
    const G geometry(m_options, m_table.game);
    const int x = at.x() + horizontalScrollBar()->value();
    int position = -1;
    int digit = -1;
    // A point over the period column matches no block. x counts the horizontal scroll, and a point
    // in a gap between blocks also matches none.
    for (int p = 0; p < trendPositions && at.x() >= G::labelWidth; ++p) {
        const int left = geometry.blockLeft(p);
        if (left >= 0 && x >= left && x < left + geometry.blockWidth(p)) {
            position = p;
            // A point 50 pixels into a block of 20-pixel cells is digit 2.
            digit = (x - left) / G::cellWidth;
        }
    }
    if (position < 0 || m_table.rowCount() == 0) {
        return {};
    }
    const auto p = static_cast<std::size_t>(position);
    const auto d = static_cast<std::size_t>(digit);
    const QString cell = QStringLiteral("第%1位 %2").arg(position + 1).arg(digit);
    // The first statistics row holds the caption, so statistic tips start one row lower, and every
    // statistic row gives the same tip.
    const int statisticsTop = viewport()->height() - G::statisticsHeight + G::rowHeight;
    if (at.y() >= statisticsTop) {
        const DigitStatistics& s = m_statistics[p][d];
        const ChanceRange chance = chanceRange(m_table.rowCount(), m_table.columns(position));
        return QStringLiteral("%1：出现%2次，机会期望%3次（95%范围%4至%5次）\n"
                              "平均遗漏%6，最大遗漏%7，当前遗漏%8，最大连出%9")
            .arg(cell)
            .arg(s.occurrences)
            .arg(chance.expected, 0, 'f', 1)
            .arg(chance.low)
            .arg(chance.high)
            .arg(s.averageOmission, 0, 'f', 1)
            .arg(s.maxOmission)
            .arg(s.currentOmission)
            .arg(s.maxRun);
    }
    const auto [first, last] = visibleRows();
    // The row comes from the point's height inside the scrolled rows. It is checked against the
    // band and the rows in view, so no index passes the table's end.
    const int row = (at.y() - G::headerHeight + verticalScrollBar()->value()) / G::rowHeight;
    if (at.y() < G::headerHeight || at.y() >= G::headerHeight + rowsAreaHeight() || row < first ||
        row > last) {
        return {};
    }
    const TrendDraw& draw = m_table.draws[static_cast<std::size_t>(row)];
    const int omission = m_table.omissions[static_cast<std::size_t>(row)][p][d];
    // An omission of zero means that digit was drawn in that period.
    return omission == 0 ? QStringLiteral("第%1期 %2：开出").arg(toQString(draw.period), cell)
                         : QStringLiteral("第%1期 %2：遗漏%3期")
                               .arg(toQString(draw.period), cell)
                               .arg(omission);
}

// Painting at pixel ratio one makes the image hold exactly the chart's logical size.
QImage TrendChart::renderWhole() {
    m_glyphs.prepare(1.0);
    const G geometry(m_options, m_table.game);
    // This is how many rows fit under the picture limit. When the table has more, the oldest rows
    // are dropped and the newest kept.
    const int fitting = (tallestPicture - G::headerHeight - G::statisticsHeight) / G::rowHeight;
    const int rows = std::min(m_table.rowCount(), fitting);
    const int first = m_table.rowCount() - rows;
    QImage image(geometry.width(), G::headerHeight + rows * G::rowHeight + G::statisticsHeight,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const TrendChartPainter chartPainter(m_table, m_statistics, m_options, m_glyphs);
    chartPainter.paintHeader(painter, 0, 0, image.width());
    // rowZeroTop is moved up by first rows, so the first kept row sits just under the header.
    chartPainter.paintRows(painter, first, m_table.rowCount() - 1,
                           G::headerHeight - first * G::rowHeight, 0, image.width());
    chartPainter.paintStatistics(painter, G::headerHeight + rows * G::rowHeight, 0, image.width());
    painter.end();
    // The glyphs of the screen come back at the next paint.
    m_glyphs.prepare(devicePixelRatioF());
    return image;
}

} // namespace velmora
