#pragma once
// 走势图表: the trend chart as a scroll area that paints only the rows in view. The header
// stays at the top, the statistics at the bottom and the period column at the left; the rows
// scroll between them.
#include "trend/trend_chart_painter.h"
#include "trend/trend_statistics.h"
#include "trend/trend_table.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <utility>

namespace velmora {

class TrendChart : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TrendChart(QWidget* parent = nullptr);

    void setTable(TrendTable table);
    void setOptions(const TrendOptions& options);
    const TrendTable& table() const { return m_table; }
    const TrendStatistics& statistics() const { return m_statistics; }
    const TrendOptions& options() const { return m_options; }

    void scrollToNewest();
    // Rows first..last in view now; last < first when none.
    std::pair<int, int> visibleRows() const;
    // Where row `row`'s cell of a position and digit lies in the viewport (it may lie outside).
    QRect cellRect(int row, int position, int digit) const;
    // The width the chart needs to show every chosen position without scrolling sideways.
    int preferredWidth() const;
    // The whole chart, every row, as one picture (the newest rows when it would be too tall).
    QImage renderWhole();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    int rowsAreaHeight() const;
    void updateScrollRanges();
    void paintEmpty(QPainter& painter) const;
    // What a tooltip says about the cell under a viewport point; empty where there is none.
    QString cellTip(QPoint at) const;

    TrendTable m_table;
    TrendStatistics m_statistics{};
    TrendOptions m_options;
    TrendGlyphs m_glyphs;
};

} // namespace velmora
