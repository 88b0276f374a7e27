#pragma once
// The controls of the main window, created by createControls() at their designed places.
// Every control also carries its name as objectName.
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace velmora {

class HtmlView;
struct LotteryControls;

struct MainWindowControls {
    QComboBox* librarySelector = nullptr;       // 选择号库组合框
    QLabel* gridTitle = nullptr;                // 标签1
    QTableWidget* recommendationGrid = nullptr; // 推荐结果表格
    QLabel* gridNotes = nullptr;                // 标签9
    QLabel* pastDrawsTitle = nullptr;           // 标签2
    QListWidget* pastDrawList = nullptr;        // 往期号列表框
    QLabel* libraryInfo = nullptr;              // 号库信息标签
    QLabel* selectedTitle = nullptr;            // 标签4
    QLabel* selectedLine = nullptr;             // 精选号码标签
    QLabel* combined1Title = nullptr;           // 标签6
    QLabel* combined1 = nullptr;                // 综合号1标签
    QLabel* combined2Title = nullptr;           // 标签5
    QLabel* combined2 = nullptr;                // 综合号2标签
    QPushButton* recommendButton = nullptr;     // 推荐号码按钮
    QLabel* lastResultTitle = nullptr;          // 标签7
    HtmlView* lastResultView = nullptr;         // 超文本浏览框1
    QLabel* lastResultNote = nullptr;           // 标签8
    QLabel* footer = nullptr;                   // 版权标签
    HtmlView* statisticsView = nullptr;         // 统计超文本浏览框
    QLabel* overlayPicture = nullptr;           // 教程图片框
    QLabel* overlayClickArea = nullptr;         // 教程透明标签
    QComboBox* gameChoice = nullptr;            // 玩法选择 (in the menu bar's corner)
    QLabel* gameNotice = nullptr;               // 玩法提示标签
};

// The ones the LotteryPanel drives.
LotteryControls lotteryControls(const MainWindowControls& controls);

} // namespace velmora
