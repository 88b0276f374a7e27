#pragma once
// The controls LotteryPanel drives. The window that shows the lottery creates and places them
// (the main window, at their designed places) and hands them over, already created; the panel
// never reaches for the rest of that window.
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace velmora {

class HtmlView;

struct LotteryControls {
    QComboBox* librarySelector = nullptr;       // 选择号库组合框
    QTableWidget* recommendationGrid = nullptr; // 推荐结果表格
    QListWidget* pastDrawList = nullptr;        // 往期号列表框
    QLabel* libraryInfo = nullptr;              // 号库信息标签
    QLabel* selectedLine = nullptr;             // 精选号码标签
    QLabel* combined1 = nullptr;                // 综合号1标签
    QLabel* combined2 = nullptr;                // 综合号2标签
    QPushButton* recommendButton = nullptr;     // 推荐号码按钮
    HtmlView* statisticsView = nullptr;         // 统计超文本浏览框
    HtmlView* lastResultView = nullptr;         // 超文本浏览框1
    QLabel* gameNotice = nullptr;               // 玩法提示标签
};

} // namespace velmora
