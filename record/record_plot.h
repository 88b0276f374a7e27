#pragma once
// The record against chance, painted: on the left the cumulative hits of the selected digits
// draw by draw beside the 0.7 per draw of chance and its 95% band; on the right each level's
// hit rate beside its chance (group size / 10).
#include "protocol/record_score.h"

#include <QWidget>

#include <vector>

namespace velmora {

// "等级一" to "等级四", as the grid heads its level columns; `level` from 0.
QString levelName(int level);

class RecordPlot : public QWidget {
    Q_OBJECT

public:
    explicit RecordPlot(QWidget* parent = nullptr);
    // `cumulativeHits`: oldest first.
    void setRecord(std::vector<int> cumulativeHits, const ChanceComparison& comparison);
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintCumulative(QPainter& painter, const QRectF& area) const;
    void paintLevels(QPainter& painter, const QRectF& area) const;

    std::vector<int> m_cumulativeHits;
    ChanceComparison m_comparison;
};

} // namespace velmora
