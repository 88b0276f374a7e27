#pragma once
// The look and the cells of the recommendation grid 推荐结果表格: row 0 and column 0 are its fixed
// header cells, rows 1-7 the positions, columns 1-5 the selected digit and the four levels.
#include "net/request.h"

#include <QColor>

#include <vector>

class QTableWidget;
class QTableWidgetItem;

namespace velmora {

class PaintPump;

class RecommendationGrid {
public:
    static constexpr int rows = 8;
    static constexpr int columns = 6;
    static constexpr int rowHeight = 40;
    static constexpr int columnWidth = 87;
    static constexpr int fontPixelHeight = 18;
    // What a cell keeps free beside its text (the view's margins and the grid line), with air.
    static constexpr int textMargins = 16;

    // The grid's own colours; the per-cell colours below take precedence over them.
    static constexpr QColor gridLineColour{192, 192, 192};
    static constexpr QColor cellBackground{244, 250, 255};
    static constexpr QColor cellTextColour{96, 96, 96};
    static constexpr QColor fixedCellBackground{81, 172, 255};
    static constexpr QColor outsideColour{208, 232, 255};
    static constexpr QColor headerTextColour{255, 255, 255};
    static constexpr QColor selectedColumnBackground{255, 244, 255};
    // Text colours of columns 1 to 5: the redder, the likelier.
    static constexpr QColor levelColours[5] = {
        {255, 80, 128}, {255, 128, 0}, {192, 96, 0}, {128, 0, 0}, {0, 0, 0}};

    explicit RecommendationGrid(QTableWidget& table) : m_table(table) {}

    // Creation: the grid's own look, then the header styles and texts.
    void setUp();
    // First timer tick: the text colours of the five grade columns.
    void colourLevels();
    // Empties the 35 data cells, keeping their colours and fonts.
    void clearData();
    // "未推荐" in every data cell.
    void showPlaceholders(PaintPump& pump);
    // Field k of position record n goes to cell (n + 1, k + 1); what lies beyond the grid is left
    // out.
    void showPositions(const std::vector<TextList>& positions, PaintPump& pump);
    // Every data cell gets the grid's face with `wordSpacing` extra pixels between numbers (so
    // that "10 7 11" never reads as one number), and a smaller one of the same kind where the
    // text is wider than its column (the current game's last position, whose levels hold up to
    // four numbers of two digits). 0 gives the original look.
    void fitCellTexts(int wordSpacing);

private:
    void applyDesign();
    QTableWidgetItem& cell(int row, int column);
    void fillData(const QString& text, PaintPump* pump);

    QTableWidget& m_table;
};

} // namespace velmora
