/*
 * Lays out and paints each band of the trend chart. TrendGeometry places each chosen position's
 * block of digit cells after the period column. TrendGlyphs renders numbers, balls and header
 * digits ahead of time into one atlas per pixel ratio and caches laid-out captions.
 * TrendChartPainter paints the header, rows and statistics from a table, its statistics, the
 * options and those glyphs. prepare must run on the glyphs before any painter draws from them,
 * because the faces and the atlas are made there; the painter holds only references.
 */
#include "trend/trend_chart_painter.h"

#include "net/qt_text.h"
#include "ui/common/design_fonts.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

using G = TrendGeometry;

const QColor gridColour(0xe1, 0xe7, 0xef);
const QColor fifthRowColour(0xb9, 0xc6, 0xd6);
const QColor omissionColour(0x9a, 0xa3, 0xae);
const QColor statisticColour(0x44, 0x44, 0x44);
const QColor headerBackground(0x2f, 0x7c, 0xd6);
const QColor digitHeaderBackground(0xe6, 0xf0, 0xfb);
const QColor labelBackground(0xf4, 0xf6, 0xf9);
const QColor statisticsBackground(0xff, 0xfb, 0xec);
// These tints mark occurrence counts above and below the chance range in the statistics band.
const QColor aboveChance(0xd0, 0x1f, 0x2b);
const QColor belowChance(0x1b, 0x5f, 0xc9);

// Indexed by position, with one name for each of the trendPositions.
const QString positionNames[trendPositions] = {QStringLiteral("第一位"), QStringLiteral("第二位"),
                                               QStringLiteral("第三位"), QStringLiteral("第四位"),
                                               QStringLiteral("第五位"), QStringLiteral("第六位"),
                                               QStringLiteral("第七位")};

const QString statisticNames[G::statisticRows] = {
    QStringLiteral("出现次数"), QStringLiteral("平均遗漏"), QStringLiteral("最大遗漏"),
    QStringLiteral("当前遗漏"), QStringLiteral("最大连出")};

// Every other position's block is tinted, so the eye keeps to one position down the chart.
QColor blockTint(int position) {
    // paintRowBackgrounds fills only the odd positions with this, because the even ones keep the
    // white row background.
    return position % 2 == 0 ? QColor(Qt::white) : QColor(0xf3, 0xf7, 0xfc);
}

// The position's colour softened towards white, so lines stay behind the numbers.
QColor lineColour(int position) {
    const QColor colour = positionColour(position);
    // Each channel moves two fifths of the way to 255: 0xd7 (215) becomes 215 + 40 * 2 / 5 = 231,
    // and 0x26 (38) becomes 38 + 86 = 124, with integer division dropping the fraction.
    const auto soften = [](int channel) { return channel + (255 - channel) * 2 / 5; };
    return QColor(soften(colour.red()), soften(colour.green()), soften(colour.blue()));
}

// Two faces for everything the chart writes: each further face or size is one more font to load
// and one more set of glyphs to rasterise before the first paint.
QFont numberFont() {
    return songFont(12);
}

QFont labelFont() {
    return heiFont(12, true);
}

// A cell-sized box at a given top-left, used for numbers too large for the atlas.
QRect cellRect(int left, int top) {
    return QRect(left, top, G::cellWidth, G::rowHeight);
}

} // namespace

// The drawn digit of that row and position gives a ball cell holding the digit. Any other cell
// shows its omission count when omissions are on, and nothing otherwise.
TrendCell trendCell(const TrendTable& table, const TrendOptions& options, int row, int position,
                    int digit) {
    const auto r = static_cast<std::size_t>(row);
    const auto p = static_cast<std::size_t>(position);
    if (table.draws[r].digits[p] == digit) {
        return {true, QString::number(digit)};
    }
    if (!options.showOmissions) {
        return {};
    }
    return {false, QString::number(table.omissions[r][p][static_cast<std::size_t>(digit)])};
}

QColor positionColour(int position) {
    static const QColor colours[trendPositions] = {
        QColor(0xd7, 0x26, 0x3d), QColor(0x1b, 0x6a, 0xc9), QColor(0x1e, 0x9e, 0x5a),
        QColor(0xe0, 0x7b, 0x00), QColor(0x8e, 0x44, 0xad), QColor(0x0f, 0x9a, 0xa8),
        QColor(0xc2, 0x18, 0x5b)};
    // position must lie in 0 to trendPositions - 1; nothing checks it.
    return colours[position];
}

TrendGeometry::TrendGeometry(const TrendOptions& options, protocol::Game game) : m_game(game) {
    int left = 0;
    for (int position = 0; position < trendPositions; ++position) {
        // A hidden position gets the left -1, which every painter loop tests to skip it.
        if (!options.positions.test(static_cast<std::size_t>(position))) {
            m_blockLeft[static_cast<std::size_t>(position)] = -1;
            continue;
        }
        // A gap goes only between visible blocks: with positions 0 and 2 chosen, block 2 starts at
        // labelWidth + blockWidth(0) + blockGap.
        if (m_visibleCount > 0) {
            left += blockGap;
        }
        m_blockLeft[static_cast<std::size_t>(position)] = labelWidth + left;
        left += blockWidth(position);
        ++m_visibleCount;
    }
    // This is the width of the blocks and gaps alone, without the period column.
    m_cellsWidth = left;
}

// Built once, in the first prepare, and kept for every pixel ratio after it.
struct TrendGlyphs::Faces {
    DigitFace numbers{numberFont()};
    DigitFace labels{labelFont()};
};

TrendGlyphs::TrendGlyphs() = default;
TrendGlyphs::~TrendGlyphs() = default;

void TrendGlyphs::drawLabel(QPainter& painter, const QRect& box, const QString& text,
                            Qt::Alignment alignment) const {
    // A caption is laid out once, with the painter's transform and font at its first use, and then
    // looked up by its text.
    auto laidOut = m_labels.find(text);
    if (laidOut == m_labels.end()) {
        // Captions change with the library; a handful of them is all a window ever shows.
        if (m_labels.size() >= keptLabels) {
            // When the cache is full it is dropped whole, not one entry at a time, and fills again
            // as captions are drawn.
            m_labels.clear();
        }
        QStaticText label(text);
        label.setTextFormat(Qt::PlainText);
        label.prepare(painter.transform(), painter.font());
        laidOut = m_labels.insert(text, label);
    }
    const QSizeF size = laidOut->size();
    // Left-aligned labels start at the box's left edge; centred ones are rounded to a whole pixel
    // across.
    const qreal left = alignment.testFlag(Qt::AlignHCenter)
                           ? box.left() + (box.width() - size.width()) / 2
                           : box.left();
    painter.drawStaticText(
        QPointF(std::round(left), box.top() + (box.height() - size.height()) / 2), *laidOut);
}

const DigitFace& TrendGlyphs::numberFace() const {
    return m_faces->numbers;
}

const DigitFace& TrendGlyphs::labelFace() const {
    return m_faces->labels;
}

void TrendGlyphs::prepare(qreal pixelRatio) {
    // The faces are made on the first call only.
    if (!m_faces) {
        m_faces = std::make_unique<const Faces>();
    }
    // The same ratio as before keeps the atlas. A new ratio remakes it at that many device pixels
    // per logical pixel, twice as wide and tall at ratio 2.
    if (pixelRatio == m_pixelRatio) {
        return;
    }
    m_pixelRatio = pixelRatio;
    m_atlas = QPixmap(QSize(atlasColumns * G::cellWidth, atlasRows * G::rowHeight) * pixelRatio);
    m_atlas.setDevicePixelRatio(pixelRatio);
    m_atlas.fill(Qt::transparent);
    paintAtlas();
}

void TrendGlyphs::paintAtlas() {
    // One painter for all of them: a painter per glyph costs more than the glyphs themselves.
    QPainter painter(&m_atlas);
    // Row numberRow holds the omission numbers in grey and statisticRow the same numbers in the
    // statistics colour, each from 0 to cachedNumbers - 1.
    painter.setPen(omissionColour);
    for (int value = 0; value < cachedNumbers; ++value) {
        m_faces->numbers.draw(painter, slot(numberRow, value), value);
    }
    painter.setPen(statisticColour);
    for (int value = 0; value < cachedNumbers; ++value) {
        m_faces->numbers.draw(painter, slot(statisticRow, value), value);
    }
    for (int position = 0; position < trendPositions; ++position) {
        // A position's balls share one disc, drawn once and copied.
        QImage disc(QSize(G::cellWidth, G::rowHeight) * m_pixelRatio,
                    QImage::Format_ARGB32_Premultiplied);
        disc.setDevicePixelRatio(m_pixelRatio);
        disc.fill(Qt::transparent);
        {
            QPainter discPainter(&disc);
            discPainter.setRenderHint(QPainter::Antialiasing);
            discPainter.setPen(Qt::NoPen);
            discPainter.setBrush(positionColour(position));
            discPainter.drawEllipse(
                QRectF(0, 0, G::cellWidth, G::rowHeight).adjusted(1.5, 1.5, -1.5, -1.5));
        }
        // Fifteen for every position: the atlas serves either game.
        for (int digit = 0; digit < trendMostNumbers; ++digit) {
            // Position p's digit d sits at slot p * trendMostNumbers + d in both the ball row and
            // the header row.
            const QRect ball = slot(ballRow, position * trendMostNumbers + digit);
            painter.drawImage(ball.topLeft(), disc);
            // Balls get a white digit over the disc; the header row gets the digit in the
            // position's own colour, with no disc.
            painter.setPen(Qt::white);
            m_faces->labels.draw(painter, ball, digit);
            painter.setPen(positionColour(position));
            m_faces->labels.draw(painter, slot(headerRow, position * trendMostNumbers + digit),
                                 digit);
        }
    }
}

// Slots are in logical pixels; draw scales the source rectangle by the pixel ratio.
QRect TrendGlyphs::slot(int row, int index) {
    return QRect(index * G::cellWidth, row * G::rowHeight, G::cellWidth, G::rowHeight);
}

// Copies one slot into a logical cell at left, top. The source rectangle is scaled into the
// atlas's device pixels.
void TrendGlyphs::draw(QPainter& painter, int left, int top, int row, int index) const {
    const QRect source = slot(row, index);
    painter.drawPixmap(
        QRectF(left, top, G::cellWidth, G::rowHeight), m_atlas,
        QRectF(QPointF(source.topLeft()) * m_pixelRatio, QSizeF(source.size()) * m_pixelRatio));
}

// m_chance is worked out from the row count alone and serves every position but the last. The last
// position's range uses its own column count.
TrendChartPainter::TrendChartPainter(const TrendTable& table, const TrendStatistics& statistics,
                                     const TrendOptions& options, const TrendGlyphs& glyphs)
    : m_table(table), m_statistics(statistics), m_options(options), m_glyphs(glyphs),
      m_geometry(options, table.game), m_chance(chanceRange(table.rowCount())),
      m_lastChance(chanceRange(table.rowCount(), table.columns(trendPositions - 1))) {}

const ChanceRange& TrendChartPainter::chanceOf(int position) const {
    return position == trendPositions - 1 ? m_lastChance : m_chance;
}

// Two rows: the position names on the header colour, then each column's digit from the atlas.
void TrendChartPainter::paintHeader(QPainter& painter, int top, int xShift, int width) const {
    painter.fillRect(QRect(0, top, width, G::rowHeight), headerBackground);
    painter.fillRect(QRect(0, top + G::rowHeight, width, G::rowHeight), digitHeaderBackground);
    painter.setFont(labelFont());
    for (int position = 0; position < trendPositions; ++position) {
        const int left = m_geometry.blockLeft(position);
        if (left < 0) {
            continue;
        }
        painter.setPen(Qt::white);
        m_glyphs.drawLabel(painter,
                           QRect(left - xShift, top, m_geometry.blockWidth(position), G::rowHeight),
                           positionNames[position], Qt::AlignCenter);
        for (int digit = 0; digit < m_table.columns(position); ++digit) {
            m_glyphs.drawHeaderDigit(painter, m_geometry.cellLeft(position, digit) - xShift,
                                     top + G::rowHeight, position, digit);
        }
    }
    // The period column's corner is painted last, over any block scrolled under it, so it stays
    // fixed at the left.
    painter.fillRect(QRect(0, top, G::labelWidth, G::headerHeight), headerBackground);
    painter.setPen(Qt::white);
    m_glyphs.drawLabel(painter, QRect(0, top, G::labelWidth, G::headerHeight),
                       QStringLiteral("期号"), Qt::AlignCenter);
}

void TrendChartPainter::paintRows(QPainter& painter, int first, int last, int rowZeroTop,
                                  int xShift, int width) const {
    // first > last is the empty range that visibleRows gives.
    if (first > last) {
        return;
    }
    // The order is backgrounds, omission numbers, lines, balls, then periods last, so the period
    // column covers cells scrolled beneath it.
    paintRowBackgrounds(painter, first, last, rowZeroTop, xShift, width);
    paintCells(painter, first, last, rowZeroTop, xShift);
    if (m_options.showLines) {
        paintLines(painter, first, last, rowZeroTop, xShift);
    }
    // Balls go over the lines, so a line runs from ball edge to ball edge.
    for (int row = first; row <= last; ++row) {
        const TrendDraw& draw = m_table.draws[static_cast<std::size_t>(row)];
        const int top = rowZeroTop + row * G::rowHeight;
        for (int position = 0; position < trendPositions; ++position) {
            if (m_geometry.blockLeft(position) < 0) {
                continue;
            }
            const int digit = draw.digits[static_cast<std::size_t>(position)];
            m_glyphs.drawBall(painter, m_geometry.cellLeft(position, digit) - xShift, top, position,
                              digit);
        }
    }
    paintPeriods(painter, first, last, rowZeroTop);
}

void TrendChartPainter::paintRowBackgrounds(QPainter& painter, int first, int last, int rowZeroTop,
                                            int xShift, int width) const {
    const int top = rowZeroTop + first * G::rowHeight;
    const int height = (last - first + 1) * G::rowHeight;
    painter.fillRect(QRect(0, top, width, height), Qt::white);
    for (int position = 0; position < trendPositions; ++position) {
        if (const int left = m_geometry.blockLeft(position); left >= 0 && position % 2 == 1) {
            painter.fillRect(QRect(left - xShift, top, m_geometry.blockWidth(position), height),
                             blockTint(position));
        }
    }
    std::vector<QLine> lines;
    std::vector<QLine> fifthLines;
    for (int row = first; row <= last; ++row) {
        // Each row's grid line is its bottom pixel. Every fifth row (row index 4, 9 and so on)
        // gets the darker line, and each colour's lines go out in one drawLines call.
        const int bottom = rowZeroTop + (row + 1) * G::rowHeight - 1;
        ((row + 1) % 5 == 0 ? fifthLines : lines).emplace_back(0, bottom, width, bottom);
    }
    painter.setPen(gridColour);
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    painter.setPen(fifthRowColour);
    painter.drawLines(fifthLines.data(), static_cast<int>(fifthLines.size()));
}

void TrendChartPainter::paintCells(QPainter& painter, int first, int last, int rowZeroTop,
                                   int xShift) const {
    if (!m_options.showOmissions) {
        return;
    }
    painter.setPen(omissionColour);
    for (int row = first; row <= last; ++row) {
        // One omission row holds, for each position, every digit's count of periods since it was
        // last drawn.
        const OmissionRow& omissions = m_table.omissions[static_cast<std::size_t>(row)];
        const int top = rowZeroTop + row * G::rowHeight;
        for (int position = 0; position < trendPositions; ++position) {
            if (m_geometry.blockLeft(position) < 0) {
                continue;
            }
            for (int digit = 0; digit < m_table.columns(position); ++digit) {
                const int omission =
                    omissions[static_cast<std::size_t>(position)][static_cast<std::size_t>(digit)];
                const int left = m_geometry.cellLeft(position, digit) - xShift;
                // Zero is the drawn digit, whose ball is painted later.
                if (omission == 0) {
                    continue;
                }
                // Numbers below cachedNumbers are copied from the atlas; larger ones are drawn
                // from the face each time.
                if (omission < TrendGlyphs::cachedNumbers) {
                    m_glyphs.drawNumber(painter, left, top, omission);
                } else {
                    m_glyphs.numberFace().draw(painter, cellRect(left, top), omission);
                }
            }
        }
    }
}

void TrendChartPainter::paintLines(QPainter& painter, int first, int last, int rowZeroTop,
                                   int xShift) const {
    // One row beyond each visible edge, so a line leaving the view keeps its slope.
    const int from = std::max(0, first - 1);
    // With first 10 and last 30, the segments run from row 9 to row 31, each end capped to the
    // table.
    const int to = std::min(m_table.rowCount() - 1, last + 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Separate opaque segments: a translucent polyline is rasterised as one shape over its whole
    // height, which costs many times more than the rest of the rows together.
    std::vector<QLineF> segments;
    for (int position = 0; position < trendPositions; ++position) {
        if (m_geometry.blockLeft(position) < 0) {
            continue;
        }
        segments.clear();
        QPointF previous;
        for (int row = from; row <= to; ++row) {
            const int digit = m_table.draws[static_cast<std::size_t>(row)]
                                  .digits[static_cast<std::size_t>(position)];
            // Each point is the centre of a drawn ball, and a segment joins the centres of
            // consecutive rows.
            const QPointF centre(m_geometry.cellLeft(position, digit) - xShift + G::cellWidth / 2.0,
                                 rowZeroTop + row * G::rowHeight + G::rowHeight / 2.0);
            // The first row only sets the starting point.
            if (row > from) {
                segments.emplace_back(previous, centre);
            }
            previous = centre;
        }
        // A cosmetic pen has the stroker's fast antialiased path.
        QPen pen(lineColour(position), 1.0);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawLines(segments.data(), static_cast<int>(segments.size()));
    }
    painter.restore();
}

void TrendChartPainter::paintPeriods(QPainter& painter, int first, int last, int rowZeroTop) const {
    const int top = rowZeroTop + first * G::rowHeight;
    painter.fillRect(QRect(0, top, G::labelWidth, (last - first + 1) * G::rowHeight),
                     labelBackground);
    painter.setPen(QColor(0x33, 0x3d, 0x4a));
    painter.setFont(numberFont());
    for (int row = first; row <= last; ++row) {
        const QRect cell(0, rowZeroTop + row * G::rowHeight, G::labelWidth, G::rowHeight);
        const QString period = toQString(m_table.draws[static_cast<std::size_t>(row)].period);
        // The digit path refuses a period with anything but digits, or with more than ten of them;
        // such a period falls back to laid-out text.
        if (!m_glyphs.numberFace().draw(painter, cell, period)) {
            painter.drawText(cell, Qt::AlignCenter, period);
        }
    }
    // A border on the right edge of the period column.
    painter.setPen(fifthRowColour);
    painter.drawLine(G::labelWidth - 1, top, G::labelWidth - 1,
                     rowZeroTop + (last + 1) * G::rowHeight - 1);
}

QString TrendChartPainter::chanceCaption() const {
    // When the last position has the usual trendDigits columns, one range covers all of them;
    // otherwise the caption adds the last position's own range.
    if (m_table.columns(trendPositions - 1) == trendDigits) {
        return QStringLiteral("共%1期：每个号码在一位上出现次数的机会期望为%2次，95%范围%3至%4次；"
                              "红色多于、蓝色少于这个范围，冷热号码大多只是机会的起伏。")
            .arg(m_table.rowCount())
            .arg(m_chance.expected, 0, 'f', 1)
            .arg(m_chance.low)
            .arg(m_chance.high);
    }
    return QStringLiteral("共%1期：每个号码在一位上出现次数的机会期望为%2次，95%范围%3至%4次"
                          "（第七位0-14：%5次，%6至%7次）；红色多于、蓝色少于这个范围，"
                          "冷热号码大多只是机会的起伏。")
        .arg(m_table.rowCount())
        .arg(m_chance.expected, 0, 'f', 1)
        .arg(m_chance.low)
        .arg(m_chance.high)
        .arg(m_lastChance.expected, 0, 'f', 1)
        .arg(m_lastChance.low)
        .arg(m_lastChance.high);
}

void TrendChartPainter::paintStatistics(QPainter& painter, int top, int xShift, int width) const {
    painter.fillRect(QRect(0, top, width, G::statisticsHeight), statisticsBackground);
    painter.setPen(fifthRowColour);
    painter.drawLine(0, top, width, top);
    painter.setPen(QColor(0x6b, 0x4e, 0x16));
    painter.setFont(numberFont());
    // The first row of the band is this caption, so statistic rows start at index + 1.
    m_glyphs.drawLabel(painter, QRect(6, top, width - 12, G::rowHeight), chanceCaption(),
                       Qt::AlignLeft);
    for (int index = 0; index < G::statisticRows; ++index) {
        paintStatisticRow(painter, index, top + (index + 1) * G::rowHeight, xShift);
    }
}

void TrendChartPainter::paintStatisticRow(QPainter& painter, int index, int top, int xShift) const {
    for (int position = 0; position < trendPositions; ++position) {
        if (m_geometry.blockLeft(position) < 0) {
            continue;
        }
        // The last position has its own range; the others share one.
        const ChanceRange& chance = chanceOf(position);
        for (int digit = 0; digit < m_table.columns(position); ++digit) {
            const DigitStatistics& s =
                m_statistics[static_cast<std::size_t>(position)][static_cast<std::size_t>(digit)];
            // averageOmission is rounded half up: 3.5 becomes 4 and 3.4 becomes 3.
            const int values[G::statisticRows] = {s.occurrences,
                                                  static_cast<int>(s.averageOmission + 0.5),
                                                  s.maxOmission, s.currentOmission, s.maxRun};
            const QRect cell(m_geometry.cellLeft(position, digit) - xShift, top, G::cellWidth,
                             G::rowHeight);
            const int value = values[index];
            // Only occurrence counts are checked against the chance range, and only when there are
            // rows. A count above the range is marked red and one below it blue, each on a
            // lightened tint and written with the label face.
            if (index == 0 && m_table.rowCount() > 0 && !chance.holds(value)) {
                const QColor mark = value > chance.high ? aboveChance : belowChance;
                painter.fillRect(cell.adjusted(1, 1, -1, -1), mark.lighter(185));
                painter.setPen(mark);
                m_glyphs.labelFace().draw(painter, cell, value);
            } else if (value < TrendGlyphs::cachedNumbers) {
                m_glyphs.drawStatisticNumber(painter, cell.left(), cell.top(), value);
            } else {
                painter.setPen(statisticColour);
                m_glyphs.numberFace().draw(painter, cell, value);
            }
        }
    }
    // The label column is painted again over cells scrolled under it before its name is written.
    painter.fillRect(QRect(0, top, G::labelWidth, G::rowHeight), statisticsBackground);
    painter.setFont(labelFont());
    painter.setPen(QColor(0x6b, 0x4e, 0x16));
    m_glyphs.drawLabel(painter, QRect(0, top, G::labelWidth, G::rowHeight), statisticNames[index],
                       Qt::AlignCenter);
}

} // namespace velmora
