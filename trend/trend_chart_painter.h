#pragma once
// Painting of the trend chart, shared by the window's scroll area (visible rows only) and the
// picture export (all rows): the geometry of its columns and bands, and the cells themselves.
#include "trend/digit_face.h"
#include "trend/trend_statistics.h"
#include "trend/trend_table.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <QString>

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <vector>

class QPainter;

namespace velmora {

struct TrendOptions {
    bool showOmissions = true;
    bool showLines = true;
    std::bitset<trendPositions> positions = std::bitset<trendPositions>().set();
};

// What one cell shows: the drawn digit on a ball, its omission count, or nothing.
struct TrendCell {
    bool ball = false;
    QString text;
};
TrendCell trendCell(const TrendTable& table, const TrendOptions& options, int row, int position,
                    int digit);

// Where the columns and bands lie, in pixels of the whole chart.
class TrendGeometry {
public:
    static constexpr int labelWidth = 58; // period column, and statistics labels below it
    static constexpr int cellWidth = 18;
    static constexpr int rowHeight = 18;
    static constexpr int blockGap = 2;
    static constexpr int headerHeight = 2 * rowHeight;
    static constexpr int statisticRows = 5;
    static constexpr int statisticsHeight = (statisticRows + 1) * rowHeight; // caption + rows

    explicit TrendGeometry(const TrendOptions& options,
                           protocol::Game game = protocol::Game::original);

    // Left edge of a position's block of ten cells (fifteen for the current game's last), from
    // the chart's left edge; -1 when hidden.
    int blockLeft(int position) const { return m_blockLeft[static_cast<std::size_t>(position)]; }
    int blockWidth(int position) const {
        return protocol::numberCount(m_game, position) * cellWidth;
    }
    int cellLeft(int position, int digit) const { return blockLeft(position) + digit * cellWidth; }
    // Width of everything right of the label column.
    int cellsWidth() const { return m_cellsWidth; }
    int width() const { return labelWidth + m_cellsWidth; }
    int visiblePositionCount() const { return m_visibleCount; }

private:
    std::array<int, trendPositions> m_blockLeft{};
    protocol::Game m_game;
    int m_cellsWidth = 0;
    int m_visibleCount = 0;
};

// Small pictures every row repeats (numbers, balls, the digits over the columns), drawn once per
// pixel ratio so a repaint copies pixels instead of laying out text, and the digit faces for the
// numbers no picture holds.
class TrendGlyphs {
public:
    static constexpr int cachedNumbers = 100;

    TrendGlyphs();
    ~TrendGlyphs();
    TrendGlyphs(const TrendGlyphs&) = delete;
    TrendGlyphs& operator=(const TrendGlyphs&) = delete;

    void prepare(qreal pixelRatio);
    // An omission count in the rows (below cachedNumbers), a statistic's value, a ball, a digit
    // of the header.
    void drawNumber(QPainter& painter, int left, int top, int value) const {
        draw(painter, left, top, numberRow, value);
    }
    void drawStatisticNumber(QPainter& painter, int left, int top, int value) const {
        draw(painter, left, top, statisticRow, value);
    }
    void drawBall(QPainter& painter, int left, int top, int position, int digit) const {
        draw(painter, left, top, ballRow, position * trendMostNumbers + digit);
    }
    void drawHeaderDigit(QPainter& painter, int left, int top, int position, int digit) const {
        draw(painter, left, top, headerRow, position * trendMostNumbers + digit);
    }

    // `text` in the painter's font and pen, centred vertically in `box` and horizontally as
    // `alignment` says (centred or from the left). Its layout is kept for later paints.
    void drawLabel(QPainter& painter, const QRect& box, const QString& text,
                   Qt::Alignment alignment) const;

    // The face of the numbers and periods, and the bold face of the labels and marked counts.
    const DigitFace& numberFace() const;
    const DigitFace& labelFace() const;

private:
    static constexpr int numberRow = 0;
    static constexpr int statisticRow = 1;
    static constexpr int ballRow = 2;
    static constexpr int headerRow = 3;
    static constexpr int atlasRows = 4;
    // Cells in an atlas row: the cached numbers, or every position's fifteen balls.
    static constexpr int atlasColumns = std::max(cachedNumbers, trendPositions * trendMostNumbers);

    struct Faces;
    static QRect slot(int row, int index);
    void draw(QPainter& painter, int left, int top, int row, int index) const;
    void paintAtlas();

    static constexpr int keptLabels = 32;

    std::unique_ptr<const Faces> m_faces; // loaded at the first prepare
    mutable QHash<QString, QStaticText> m_labels;
    qreal m_pixelRatio = 0.0;
    QPixmap m_atlas; // a row of cells per kind of glyph
};

QColor positionColour(int position);

// Paints the bands of the chart. `xShift` moves the cell columns left as the chart scrolls
// sideways; the label column stays put.
class TrendChartPainter {
public:
    TrendChartPainter(const TrendTable& table, const TrendStatistics& statistics,
                      const TrendOptions& options, const TrendGlyphs& glyphs);

    // The two header lines (position names, digits 0-9) from `top`.
    void paintHeader(QPainter& painter, int top, int xShift, int width) const;
    // Rows first..last (inclusive), row r's top at rowZeroTop + r * rowHeight.
    void paintRows(QPainter& painter, int first, int last, int rowZeroTop, int xShift,
                   int width) const;
    // The statistics caption and rows from `top`.
    void paintStatistics(QPainter& painter, int top, int xShift, int width) const;

    // The caption over the statistics: the chance expectation and its 95% range, and the
    // current game's last position's beside it.
    QString chanceCaption() const;
    // The chance range of one position's numbers over the table's draws.
    const ChanceRange& chanceOf(int position) const;

private:
    void paintRowBackgrounds(QPainter& painter, int first, int last, int rowZeroTop, int xShift,
                             int width) const;
    void paintCells(QPainter& painter, int first, int last, int rowZeroTop, int xShift) const;
    void paintLines(QPainter& painter, int first, int last, int rowZeroTop, int xShift) const;
    void paintPeriods(QPainter& painter, int first, int last, int rowZeroTop) const;
    void paintStatisticRow(QPainter& painter, int index, int top, int xShift) const;

    const TrendTable& m_table;
    const TrendStatistics& m_statistics;
    const TrendOptions& m_options;
    const TrendGlyphs& m_glyphs;
    TrendGeometry m_geometry;
    ChanceRange m_chance;
    ChanceRange m_lastChance; // the last position's: 1/15 in the current game
};

} // namespace velmora
