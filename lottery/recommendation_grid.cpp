/*
 * Builds and fills a fixed 8 by 6 QTableWidget of recommendation texts. setUp first runs
 * applyDesign, which creates every item, then sets header colours, fonts and titles. Every later
 * call only changes the texts, colours and fonts of those items. cell dereferences the item
 * directly, so every other method needs setUp to have run. fitCellTexts measures the texts as they
 * stand and is run after they change.
 */
#include "lottery/recommendation_grid.h"

#include "platform/paint_pump.h"
#include "protocol/recommendation_reply.h"
#include "net/qt_text.h"
#include "protocol/recommendation_reply.h"
#include "ui/common/design_fonts.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <array>

namespace velmora {

namespace {

// The header row and column: (0, 3) and (4, 0) are fixed, (1, 1) is a data cell.
bool isFixedCell(int row, int column) {
    return row == 0 || column == 0;
}

// The 18-pixel bold face, with no italic or underline, that every cell gets in setUp and that
// fitCellTexts starts from before shrinking.
QFont gridFont() {
    QFont font = windowFont(RecommendationGrid::fontPixelHeight);
    font.setWeight(QFont::Bold);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

} // namespace

// Each item made with new here is owned by the table once setItem takes it.
void RecommendationGrid::applyDesign() {
    m_table.setRowCount(rows);
    m_table.setColumnCount(columns);
    // Row 0 and column 0 are drawn as cells of the grid itself, so Qt's own headers go.
    for (QHeaderView* header : {m_table.horizontalHeader(), m_table.verticalHeader()}) {
        header->hide();
        // A minimum of 1 keeps the headers' font-based minimum from overriding the fixed 87 and 40
        // pixel sizes below.
        header->setMinimumSectionSize(1);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    m_table.horizontalHeader()->setDefaultSectionSize(columnWidth);
    m_table.verticalHeader()->setDefaultSectionSize(rowHeight);
    m_table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table.setSelectionMode(QAbstractItemView::NoSelection);
    m_table.setFocusPolicy(Qt::NoFocus);
    m_table.setFrameShape(QFrame::NoFrame);
    m_table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table.setWordWrap(false);
    m_table.setShowGrid(true);
    m_table.setStyleSheet(
        QStringLiteral("QTableView { gridline-color: %1; }").arg(gridLineColour.name()));
    QPalette palette = m_table.palette();
    // The viewport's base shows only where no cell is: the area outside the cells.
    palette.setColor(QPalette::Base, outsideColour);
    palette.setColor(QPalette::Text, cellTextColour);
    palette.setColor(QPalette::Mid, gridLineColour);
    m_table.setPalette(palette);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            auto* item = new QTableWidgetItem;
            // Enabled only: items are neither selectable nor editable.
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(isFixedCell(row, column) ? fixedCellBackground : cellBackground);
            m_table.setItem(row, column, item);
        }
    }
}

QTableWidgetItem& RecommendationGrid::cell(int row, int column) {
    return *m_table.item(row, column);
}

void RecommendationGrid::setUp() {
    applyDesign();
    // The selected-digit column gets its own background on data rows only; its header cell keeps
    // the fixed background.
    for (int row = 1; row < rows; ++row) {
        cell(row, 1).setBackground(selectedColumnBackground);
    }
    for (int row = 0; row < rows; ++row) {
        cell(row, 0).setForeground(headerTextColour);
    }
    for (int column = 1; column < columns; ++column) {
        cell(0, column).setForeground(headerTextColour);
    }
    const QFont font = gridFont();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            cell(row, column).setFont(font);
            cell(row, column).setTextAlignment(Qt::AlignCenter);
        }
    }
    cell(0, 0).setText(QStringLiteral("位 数"));
    for (int row = 1; row < rows; ++row) {
        // Rows 1 to 7 are titled 第1位 to 第7位.
        cell(row, 0).setText(QStringLiteral("第%1位").arg(row));
    }
    const std::array<QString, 5> gradeTitles = {QStringLiteral("精选号"), QStringLiteral("等级一"),
                                                QStringLiteral("等级二"), QStringLiteral("等级三"),
                                                QStringLiteral("等级四")};
    for (int column = 1; column < columns; ++column) {
        // Five titles for columns 1 to 5, hence column - 1; gradeTitles must keep one entry per
        // data column.
        cell(0, column).setText(gradeTitles[column - 1]);
    }
}

// Data cells only: row 0 keeps headerTextColour, and column k takes levelColours[k - 1].
void RecommendationGrid::colourLevels() {
    for (int column = 1; column < columns; ++column) {
        for (int row = 1; row < rows; ++row) {
            cell(row, column).setForeground(levelColours[column - 1]);
        }
    }
}

// Covers the 35 data cells (7 rows by 5 columns). `pump` may be null: clearData passes null, so
// emptying the grid makes no afterItem calls.
void RecommendationGrid::fillData(const QString& text, PaintPump* pump) {
    for (int row = 1; row < rows; ++row) {
        for (int column = 1; column < columns; ++column) {
            cell(row, column).setText(text);
            if (pump != nullptr) {
                pump->afterItem();
            }
        }
    }
}

void RecommendationGrid::clearData() {
    fillData(QString(), nullptr);
}

void RecommendationGrid::showPlaceholders(PaintPump& pump) {
    fillData(QStringLiteral("未推荐"), &pump);
}

// room is 87 - 16 = 71 pixels. Each cell starts at the standard 18 pixels and loses one pixel at a
// time while its text measures wider than 71, stopping at 9 at the least. A text 80 wide at 18 is
// tried at 17, 16 and so on, while an empty text keeps 18. setFont is called only where the font
// differs.
void RecommendationGrid::fitCellTexts(int wordSpacing) {
    constexpr int room = columnWidth - textMargins;
    constexpr int smallestPixelHeight = 9;
    QFont standard = gridFont();
    standard.setWordSpacing(wordSpacing);
    for (int row = 1; row < rows; ++row) {
        for (int column = 1; column < columns; ++column) {
            QTableWidgetItem& item = cell(row, column);
            QFont font = standard;
            while (font.pixelSize() > smallestPixelHeight &&
                   QFontMetrics(font).horizontalAdvance(item.text()) > room) {
                font.setPixelSize(font.pixelSize() - 1);
            }
            if (item.font() != font) {
                item.setFont(font);
            }
        }
    }
}

// Records past gridPositions and fields past gridGrades are dropped. Cells with no field keep the
// text they had.
void RecommendationGrid::showPositions(const std::vector<TextList>& positions, PaintPump& pump) {
    const int shownRows = static_cast<int>(std::min<std::size_t>(positions.size(), gridPositions));
    for (int n = 0; n < shownRows; ++n) {
        const TextList& fields = positions[n];
        const int shownColumns = static_cast<int>(std::min<std::size_t>(fields.size(), gridGrades));
        for (int k = 0; k < shownColumns; ++k) {
            cell(n + 1, k + 1).setText(toQString(fields[k]));
            pump.afterItem();
        }
    }
}

} // namespace velmora
