/*
 * Builds every widget of the tickets window and returns pointers to them in a TicketsControls, for
 * the code that wires their behaviour. createTicketsControls sets the style sheet on the window,
 * then stacks, in a vertical layout, the entry group, the list with its buttons, the account group
 * and a status line. Each helper fills its own fields of the same TicketsControls. Every control
 * gets an objectName, which the style sheet selectors match, and a songFont of textPixels.
 */
#include "tickets/tickets_controls.h"

#include "ui/common/design_fonts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora::tickets {

namespace {

// Pixel size of the font given to every control here and to the list header.
constexpr int textPixels = 13;
constexpr int positionMaxLength = 19; // ten digits with a separator between each

// Returns the pointer with the type it was given, so a new control can be named, styled and
// assigned in one expression.
template <typename Control>
Control* named(Control* control, const QString& name, bool bold = false) {
    control->setObjectName(name);
    control->setFont(songFont(textPixels, bold));
    return control;
}

// Plain-text format means text set later is shown literally, never taken as rich text.
QLabel* label(const QString& name, const QString& text = QString()) {
    auto* control = named(new QLabel(text), name);
    control->setTextFormat(Qt::PlainText);
    return control;
}

// label has already set the regular font; this replaces it with the bold one.
QLabel* boldLabel(const QString& name) {
    QLabel* control = label(name);
    control->setFont(songFont(textPixels, true));
    return control;
}

QPushButton* button(const QString& name, const QString& text) {
    auto* control = named(new QPushButton(text), name);
    control->setCursor(Qt::PointingHandCursor);
    return control;
}

// Colours follow the main window: its blue header cells, the grid's pale cells, red for money won.
const QString ticketsStyle = QStringLiteral(R"(
QWidget#我的彩票窗口 { background: #f4faff; }
QGroupBox { border: 1px solid #b9dcff; border-radius: 4px; margin-top: 10px; background: #ffffff; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; color: #1f6fc0; }
QLineEdit {
    border: 1px solid #c0c0c0; border-radius: 3px; padding: 1px 4px; background: #ffffff;
}
QLineEdit:focus { border-color: #51acff; }
QLineEdit[invalid="true"] { border: 1px solid #d93025; background: #fff3f2; }
QLabel#注数金额标签 { color: #ff5080; }
QLabel#输入提示标签 { color: #d93025; }
QPushButton {
    color: #ffffff; border: none; border-radius: 4px; padding: 4px 12px; background: #51acff;
}
QPushButton:hover { background: #6bbaff; }
QPushButton:pressed { background: #2f8fe6; }
QPushButton:disabled { background: #b9dcff; }
QPushButton#删除彩票按钮 { background: #ffffff; color: #d93025; border: 1px solid #d93025; }
QPushButton#删除彩票按钮:hover { background: #fff3f2; }
QTableWidget#彩票列表 {
    border: 1px solid #c0c0c0; gridline-color: #c0c0c0; background: #f4faff;
    alternate-background-color: #ffffff; color: #606060;
    selection-background-color: #ffe4c4; selection-color: #333333;
}
QHeaderView::section {
    background: #51acff; color: #ffffff; border: none; border-right: 1px solid #8ec8ff;
    padding: 4px;
}
QLabel#固定奖金标签 { color: #d93025; }
QLabel#概率期望标签 { color: #1f6fc0; }
QLabel#浮动奖金标签 { color: #c0601a; }
QLabel#状态栏标签 { color: #333333; border-top: 1px solid #c0c0c0; padding: 3px 6px; background: #fff8e6; }
)");

// Row 0 holds captions and row 1 the edits: period in column 0, positions in columns 1 to
// positionCount, multiple after them. Rows 2 and 3 span all positionCount + 2 columns. With seven
// positions, the multiple sits in column 8 and the spans cover 9 columns.
QGroupBox* entryGroup(TicketsControls& c) {
    auto* group = named(new QGroupBox(QStringLiteral("录入彩票")), QStringLiteral("录入彩票分组"));
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(10, 14, 10, 8);
    grid->setHorizontalSpacing(6);
    grid->addWidget(label(QStringLiteral("期号标签"), QStringLiteral("期号")), 0, 0);
    c.period = named(new QLineEdit, QStringLiteral("期号编辑框"));
    // At most 5 characters, digits only. The validator also accepts shorter and empty input.
    c.period->setMaxLength(5);
    c.period->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), c.period));
    grid->addWidget(c.period, 1, 0);
    // One validator owned by the group serves all position edits. It accepts any mix of digits,
    // spaces and commas.
    const auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ,]*")), group);
    for (int i = 0; i < positionCount; ++i) {
        const QString place = QStringLiteral("第%1位").arg(i + 1);
        auto* caption = label(place + QStringLiteral("标签"), place);
        caption->setAlignment(Qt::AlignCenter);
        grid->addWidget(caption, 0, i + 1);
        QLineEdit* edit = named(new QLineEdit, place + QStringLiteral("编辑框"), true);
        edit->setMaxLength(positionMaxLength);
        edit->setValidator(digits);
        edit->setAlignment(Qt::AlignCenter);
        edit->setPlaceholderText(QStringLiteral("0-9"));
        // positions[0] holds 第1位, so an index is its position minus one.
        c.positions[static_cast<std::size_t>(i)] = edit;
        grid->addWidget(edit, 1, i + 1);
    }
    grid->addWidget(label(QStringLiteral("倍数标签"), QStringLiteral("倍数")), 0,
                    positionCount + 1);
    c.multiple = named(new QSpinBox, QStringLiteral("倍数选择框"));
    // The spin box uses the same minMultiple and maxMultiple bounds that loadAll checks stored
    // rows against.
    c.multiple->setRange(minMultiple, maxMultiple);
    grid->addWidget(c.multiple, 1, positionCount + 1);

    c.entryHint = label(QStringLiteral("输入提示标签"));
    grid->addWidget(c.entryHint, 2, 0, 1, positionCount + 2);

    auto* actions = new QHBoxLayout;
    c.betsAndCost = boldLabel(QStringLiteral("注数金额标签"));
    // Stretch factor 1 lets the label take the spare width and pushes the buttons to the right.
    actions->addWidget(c.betsAndCost, 1);
    c.fromRecommendation = button(QStringLiteral("按推荐号码按钮"), QStringLiteral("按推荐号码"));
    c.levelOneAsMultiple = named(new QCheckBox(QStringLiteral("等级一号码作复式")),
                                 QStringLiteral("等级一复式选择框"));
    c.save = button(QStringLiteral("保存彩票按钮"), QStringLiteral("保存彩票"));
    actions->addWidget(c.fromRecommendation);
    actions->addWidget(c.levelOneAsMultiple);
    actions->addSpacing(12);
    actions->addWidget(c.save);
    grid->addLayout(actions, 3, 0, 1, positionCount + 2);
    return group;
}

QTableWidget* ticketList() {
    // The header labels follow TicketColumn order, so a new column needs both a new enum entry and
    // a new label here.
    auto* list = named(new QTableWidget(0, ticketColumnCount), QStringLiteral("彩票列表"));
    list->setHorizontalHeaderLabels({QStringLiteral("期号"), QStringLiteral("号码"),
                                     QStringLiteral("倍数"), QStringLiteral("注数"),
                                     QStringLiteral("金额(元)"), QStringLiteral("开奖号码"),
                                     QStringLiteral("中奖情况"), QStringLiteral("奖金(元)")});
    list->horizontalHeader()->setFont(heiFont(textPixels));
    list->verticalHeader()->hide();
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAlternatingRowColors(true);
    list->setWordWrap(false);
    list->verticalHeader()->setDefaultSectionSize(24);
    QHeaderView* header = list->horizontalHeader();
    // Every column fits its contents except numbers and prizes, which share the leftover width.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(numbersColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(prizesColumn, QHeaderView::Stretch);
    return list;
}

// Row 0 holds four figures side by side. Rows 1 and 2 each span all four columns, for the longer
// chance and floating texts.
QGroupBox* accountGroup(TicketsControls& c) {
    auto* group = named(new QGroupBox(QStringLiteral("收支账目（已开奖的彩票）")),
                        QStringLiteral("收支账目分组"));
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(10, 14, 10, 8);
    c.checkedTickets = label(QStringLiteral("已开奖彩票标签"));
    c.spent = label(QStringLiteral("投入金额标签"));
    c.fixedWon = boldLabel(QStringLiteral("固定奖金标签"));
    c.net = boldLabel(QStringLiteral("净收益标签"));
    c.chance = label(QStringLiteral("概率期望标签"));
    c.floating = label(QStringLiteral("浮动奖金标签"));
    grid->addWidget(c.checkedTickets, 0, 0);
    grid->addWidget(c.spent, 0, 1);
    grid->addWidget(c.fixedWon, 0, 2);
    grid->addWidget(c.net, 0, 3);
    grid->addWidget(c.chance, 1, 0, 1, 4);
    grid->addWidget(c.floating, 2, 0, 1, 4);
    return group;
}

} // namespace

TicketsControls createTicketsControls(QWidget& window) {
    TicketsControls c;
    window.setStyleSheet(ticketsStyle);
    // The layout is installed on the window, so each widget added below becomes a child of the
    // window and is deleted with it.
    auto* page = new QVBoxLayout(&window);
    page->setContentsMargins(8, 4, 8, 0);
    page->setSpacing(6);
    page->addWidget(entryGroup(c));

    c.list = ticketList();
    // Stretch factor 1 gives the list all spare height.
    page->addWidget(c.list, 1);
    auto* listActions = new QHBoxLayout;
    c.remove = button(QStringLiteral("删除彩票按钮"), QStringLiteral("删除所选彩票"));
    c.exportCsv = button(QStringLiteral("导出彩票按钮"), QStringLiteral("导出CSV"));
    c.importCsv = button(QStringLiteral("导入彩票按钮"), QStringLiteral("导入CSV"));
    listActions->addWidget(c.remove);
    // The stretch keeps remove at the left, away from import and export at the right.
    listActions->addStretch(1);
    listActions->addWidget(c.importCsv);
    listActions->addWidget(c.exportCsv);
    page->addLayout(listActions);

    page->addWidget(accountGroup(c));
    c.statusLine = label(QStringLiteral("状态栏标签"));
    // However long the news (wins announced one by one), it wraps inside the window's width
    // and never widens the window; past three lines it is cut, never making the window taller.
    c.statusLine->setWordWrap(true);
    c.statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    c.statusLine->setMaximumHeight(3 * c.statusLine->fontMetrics().lineSpacing() + 4);
    page->addWidget(c.statusLine);
    return c;
}

} // namespace velmora::tickets
