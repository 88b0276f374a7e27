/*
 * Paints a record against chance in a Qt widget. setRecord stores the cumulative hit series and
 * the chance comparison, then asks for a repaint. paintEvent gives about 68% of the width to the
 * cumulative plot and the rest to the level bars. The left plot draws the 95% band from
 * rangeAfterDraw, a dashed chance line and the hit polyline; the right draws one bar per level
 * with its chance as a crossbar. The series and rangeAfterDraw are read index for index, so they
 * must cover the same draws.
 */
#include "record/record_plot.h"

#include "ui/common/design_fonts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velmora {

namespace {
const QColor frameColour(192, 192, 192);
const QColor textColour(96, 96, 96);
const QColor bandColour(81, 172, 255, 60);
const QColor chanceColour(81, 172, 255);
const QColor hitsColour(255, 80, 128);
const QColor levelColours[] = {QColor(255, 128, 0), QColor(192, 96, 0), QColor(128, 0, 0),
                               QColor(0, 0, 0)};
// The dashed chance line climbs at this fixed rate per draw; the comparison's expectedHits is not
// used for it.
constexpr double chancePerDraw = recordPositions * selectedHitChance;
} // namespace

QString levelName(int level) {
    static const QString names[] = {QStringLiteral("等级一"), QStringLiteral("等级二"),
                                    QStringLiteral("等级三"), QStringLiteral("等级四")};
    // `level` must be 0 to 3, the four entries of the table.
    return names[level];
}

RecordPlot::RecordPlot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("战绩图表"));
    setMinimumHeight(180);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(244, 250, 255));
    setPalette(colours);
}

// The series is taken by value and moved in; update() only schedules the repaint, so painting
// happens later on the event loop.
void RecordPlot::setRecord(std::vector<int> cumulativeHits, const ChanceComparison& comparison) {
    m_cumulativeHits = std::move(cumulativeHits);
    m_comparison = comparison;
    update();
}

void RecordPlot::clear() {
    // Clearing sets an empty record, so both plots then show only their titles and frames.
    setRecord({}, ChanceComparison{});
}

void RecordPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(songFont(12));
    const QRectF whole = QRectF(rect()).adjusted(6, 6, -6, -6);
    // Each side of the split keeps a 10-pixel gap between the two plots.
    const double split = whole.width() * 0.68;
    paintCumulative(painter, QRectF(whole.left(), whole.top(), split - 10, whole.height()));
    paintLevels(painter, QRectF(whole.left() + split + 10, whole.top(), whole.width() - split - 10,
                                whole.height()));
}

void RecordPlot::paintCumulative(QPainter& painter, const QRectF& area) const {
    painter.setPen(textColour);
    // Moving the bottom up by the height less 16 leaves a 16-pixel strip at the top for the title.
    painter.drawText(area.adjusted(0, 0, 0, -area.height() + 16), Qt::AlignLeft,
                     QStringLiteral("精选号累计命中（红）与机会 0.7/期（蓝，阴影为 95% 范围）"));
    // The inset leaves 34 pixels on the left for the axis figures and 18 below for the draw count.
    const QRectF plot = area.adjusted(34, 22, -4, -18);
    painter.setPen(frameColour);
    painter.drawRect(plot);
    const int draws = static_cast<int>(m_cumulativeHits.size());
    if (draws == 0) {
        return;
    }
    // range(n) is the band after n draws, so rangeAfterDraw needs at least as many entries as
    // m_cumulativeHits.
    const auto range = [this](int n) {
        return m_comparison.rangeAfterDraw[static_cast<std::size_t>(n - 1)];
    };
    // The scale is the larger of the last band top and the last hit count, at least 1, so an
    // all-zero record does not divide by zero.
    const double maxHits = std::max({static_cast<double>(range(draws).high),
                                     static_cast<double>(m_cumulativeHits.back()), 1.0});
    const auto point = [&](double draw, double hits) {
        return QPointF(plot.left() + plot.width() * draw / draws,
                       plot.bottom() - plot.height() * hits / maxHits);
    };
    // The band runs out from the origin along the highs and back along the lows, closing at the
    // origin as one filled shape.
    QPainterPath band;
    band.moveTo(point(0, 0));
    for (int n = 1; n <= draws; ++n) {
        band.lineTo(point(n, range(n).high));
    }
    for (int n = draws; n >= 1; --n) {
        band.lineTo(point(n, range(n).low));
    }
    band.closeSubpath();
    painter.fillPath(band, bandColour);
    painter.setPen(QPen(chanceColour, 1.5, Qt::DashLine));
    // The chance line ends at draws × chancePerDraw over the last draw.
    painter.drawLine(point(0, 0), point(draws, draws * chancePerDraw));
    QPolygonF hits;
    hits << point(0, 0);
    for (int n = 1; n <= draws; ++n) {
        hits << point(n, m_cumulativeHits[static_cast<std::size_t>(n - 1)]);
    }
    painter.setPen(QPen(hitsColour, 2));
    painter.drawPolyline(hits);
    painter.setPen(textColour);
    // The top figure is maxHits, the vertical scale, with no decimals.
    painter.drawText(QRectF(area.left(), plot.top() - 6, 30, 14), Qt::AlignRight,
                     QString::number(maxHits, 'f', 0));
    painter.drawText(QRectF(area.left(), plot.bottom() - 8, 30, 14), Qt::AlignRight,
                     QStringLiteral("0"));
    painter.drawText(QRectF(plot.left(), plot.bottom() + 2, plot.width(), 14), Qt::AlignRight,
                     QStringLiteral("%1 期").arg(draws));
}

void RecordPlot::paintLevels(QPainter& painter, const QRectF& area) const {
    painter.setPen(textColour);
    painter.drawText(area.adjusted(0, 0, 0, -area.height() + 16), Qt::AlignLeft,
                     QStringLiteral("各等级命中率与机会（横线）"));
    const QRectF plot = area.adjusted(0, 22, 0, -18);
    painter.setPen(frameColour);
    painter.drawRect(plot);
    // With no draws, only the title and frame are painted.
    if (m_comparison.draws == 0) {
        return;
    }
    double maxRate = 0.0;
    for (int level = 0; level < recordLevels; ++level) {
        maxRate =
            std::max({maxRate, m_comparison.levelRate(level), m_comparison.levelChance(level)});
    }
    // Adds 15% headroom above the highest rate or chance, with a floor of 0.05 so an empty scale
    // never divides by zero. A top rate of 0.40 gives a scale of 0.46.
    maxRate = std::max(maxRate * 1.15, 0.05);
    const double slot = plot.width() / recordLevels;
    for (int level = 0; level < recordLevels; ++level) {
        // Each level gets an equal slot; its bar covers the middle 60%, and the chance crossbar
        // reaches 4 pixels past each side.
        const double left = plot.left() + slot * level + slot * 0.2;
        const double width = slot * 0.6;
        const double rate = m_comparison.levelRate(level);
        const double top = plot.bottom() - plot.height() * rate / maxRate;
        painter.fillRect(QRectF(left, top, width, plot.bottom() - top), levelColours[level]);
        const double chanceY =
            plot.bottom() - plot.height() * m_comparison.levelChance(level) / maxRate;
        painter.setPen(QPen(chanceColour, 2));
        painter.drawLine(QPointF(left - 4, chanceY), QPointF(left + width + 4, chanceY));
        painter.setPen(textColour);
        // Above the bar and its chance line, so neither hides the figure.
        const double labelBottom = std::min(top, chanceY) - 2;
        painter.drawText(QRectF(left - 8, labelBottom - 14, width + 16, 14), Qt::AlignCenter,
                         QString::number(rate * 100.0, 'f', 1) + QLatin1Char('%'));
        // The level name sits under the whole slot, below the frame.
        painter.drawText(QRectF(plot.left() + slot * level, plot.bottom() + 2, slot, 14),
                         Qt::AlignCenter, levelName(level));
    }
}

} // namespace velmora
