#pragma once
// The controls of the window 我的彩票, each carrying its name as objectName.
#include "tickets/ticket.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace velmora::tickets {

// Columns of 彩票列表.
enum TicketColumn {
    periodColumn,
    numbersColumn,
    multipleColumn,
    betsColumn,
    costColumn,
    drawColumn,
    prizesColumn,
    prizeMoneyColumn,
    ticketColumnCount
};

struct TicketsControls {
    // Entering a ticket.
    QLineEdit* period = nullptr;                       // 期号编辑框
    std::array<QLineEdit*, positionCount> positions{}; // 第1位编辑框 … 第7位编辑框
    QSpinBox* multiple = nullptr;                      // 倍数选择框
    QLabel* betsAndCost = nullptr;                     // 注数金额标签
    QPushButton* fromRecommendation = nullptr;         // 按推荐号码按钮
    QCheckBox* levelOneAsMultiple = nullptr;           // 等级一复式选择框
    QPushButton* save = nullptr;                       // 保存彩票按钮
    QLabel* entryHint = nullptr;                       // 输入提示标签

    // The tickets.
    QTableWidget* list = nullptr;     // 彩票列表
    QPushButton* remove = nullptr;    // 删除彩票按钮
    QPushButton* exportCsv = nullptr; // 导出彩票按钮
    QPushButton* importCsv = nullptr; // 导入彩票按钮

    // The honest account.
    QLabel* checkedTickets = nullptr; // 已开奖彩票标签
    QLabel* spent = nullptr;          // 投入金额标签
    QLabel* fixedWon = nullptr;       // 固定奖金标签
    QLabel* net = nullptr;            // 净收益标签
    QLabel* chance = nullptr;         // 概率期望标签
    QLabel* floating = nullptr;       // 浮动奖金标签

    QLabel* statusLine = nullptr; // 状态栏标签
};

// Creates every control inside `window`, laid out, with the window's style sheet.
TicketsControls createTicketsControls(QWidget& window);

} // namespace velmora::tickets
