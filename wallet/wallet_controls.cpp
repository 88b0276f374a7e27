// The wallet window's controls at their designed places, with their fonts and colours.
#include "wallet/wallet_controls.h"

#include "ui/common/design_fonts.h"
#include "wallet/amount_key_filter.h"
#include "wallet/designed_page.h"
#include "wallet/notice_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace velmora {

namespace {

template <typename Control>
Control* named(Control* control, const QString& name, int pixelSize, bool bold = false) {
    control->setObjectName(name);
    control->setFont(songFont(pixelSize, bold));
    return control;
}

QLabel* label(const QString& name, const QString& text, int pixelSize = 12, bool bold = false,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* control = named(new QLabel, name, pixelSize, bold);
    // Wallet labels show service texts as they are: markup in them is never parsed or loaded.
    control->setTextFormat(Qt::PlainText);
    control->setText(text);
    control->setAlignment(alignment);
    return control;
}

QPushButton* button(const QString& name, const QString& text, int pixelSize = 12) {
    auto* control = named(new QPushButton(text), name, pixelSize);
    control->setCursor(Qt::PointingHandCursor);
    return control;
}

QLineEdit* editBox(const QString& name, const QString& text = QString()) {
    return named(new QLineEdit(text), name, 12);
}

QTabWidget* tabControl(const QString& name) {
    auto* tabs = new QTabWidget;
    tabs->setObjectName(name);
    return tabs;
}

// Tabs go in without captions, and the captions and their face follow once all are in. A tab
// bar measures its captions as each tab goes in, which would load the caption face (and the
// fallback faces of the Chinese text) while the window is built; a caption or font given to a
// hidden tab bar only marks it for measuring when it is first shown. The window is created
// hidden, so that work waits until the member first opens it.
//
// A page goes in before its controls: they are then born inside the styled window, instead of
// the whole page being restyled when it moves in.
DesignedPage* addPage(QTabWidget& tabs) {
    auto* page = new DesignedPage(tabs);
    tabs.addTab(page, QString());
    return page;
}

void captionTabs(QTabWidget& tabs, int pixelSize, std::initializer_list<QString> captions) {
    tabs.tabBar()->setFont(songFont(pixelSize));
    int index = 0;
    for (const QString& caption : captions) {
        tabs.setTabText(index++, caption);
    }
}

// Colours are ours to choose: warm amounts on calm cards, one accent for the actions.
const QString walletStyle = QStringLiteral(R"(
QLabel#总收益标题标签, QLabel#账户余额标题标签 {
    color: #8a5a3c; background: #fff4ec;
    border-top-left-radius: 8px; border-top-right-radius: 8px; padding-top: 6px;
}
QLabel#总收益标签, QLabel#账户余额内容标签 {
    color: #e8541e; background: #fff4ec;
    border-bottom-left-radius: 8px; border-bottom-right-radius: 8px;
}
QLabel#累计提现标题标签, QLabel#最近提现标题标签 { color: #6b6b6b; }
QLabel#累计提现内容标签 { color: #2f7d4a; }
QLabel#最近提现内容标签 { color: #c8781a; }
QLabel#申请提现信息标签 { color: #c0392b; }
QLabel#收益明细标题标签 { color: #333333; }
QLabel#收益明细提示标签 { color: #9a9a9a; }
QLabel#提现标签1, QLabel#提现标签2 { color: #e8541e; }
QLabel#提现介绍标签 { color: #8a8a8a; }
QListWidget#收益明细列表框 {
    border: 1px solid #ead8cc; border-radius: 4px; background: #ffffff;
    alternate-background-color: #fff8f3; color: #333333;
}
QListWidget#收益明细列表框::item { padding: 3px 4px; }
QPushButton#躺赚按钮 {
    color: #ffffff; border: none; border-radius: 8px;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #ff9a3c, stop:1 #e8541e);
}
QPushButton#躺赚按钮:hover {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #ffab5c, stop:1 #f0652f);
}
QPushButton#躺赚按钮:pressed { background: #c9461a; }
QPushButton#提现按钮 {
    color: #ffffff; border: none; border-radius: 6px; background: #e8541e;
}
QPushButton#提现按钮:hover { background: #f0652f; }
QPushButton#提现按钮:pressed { background: #c9461a; }
QPushButton#提现按钮:disabled { background: #e9b8a3; }
QPushButton#全部提现金额按钮 {
    color: #e8541e; border: 1px solid #e8541e; border-radius: 4px; background: #ffffff;
}
QPushButton#全部提现金额按钮:hover { background: #fff4ec; }
QPushButton#全部提现金额按钮:disabled { color: #c9a595; border-color: #e2c7ba; }
QPushButton#提现金额加按钮, QPushButton#提现金额减按钮 {
    color: #555555; border: 1px solid #cfcfcf; background: #f6f6f6; padding: 0px;
}
QPushButton#提现金额加按钮:hover, QPushButton#提现金额减按钮:hover { background: #ececec; }
QLineEdit#提现金额编辑框, QLineEdit#支付宝账号编辑框, QLineEdit#收款人姓名编辑框,
QLineEdit#储蓄卡卡号编辑框 {
    border: 1px solid #cfcfcf; border-radius: 3px; padding: 0px 4px; background: #ffffff;
}
QLineEdit#提现金额编辑框:focus, QLineEdit#支付宝账号编辑框:focus, QLineEdit#收款人姓名编辑框:focus,
QLineEdit#储蓄卡卡号编辑框:focus { border-color: #e8541e; }
QLineEdit:disabled { background: #f3f3f3; color: #9a9a9a; }
)");

void createEarningsPage(QTabWidget& tabs, WalletControls& c) {
    auto* page = addPage(tabs);
    page->setObjectName(QStringLiteral("收益明细页"));
    const Qt::Alignment centred = Qt::AlignCenter;
    c.totalTitle = page->place(
        label(QStringLiteral("总收益标题标签"), QStringLiteral("总收益(元)"), 14, false, centred),
        {8, 40, 368, 32});
    c.total =
        page->place(label(QStringLiteral("总收益标签"), QStringLiteral("0"), 56, true, centred),
                    {8, 72, 368, 80});
    c.detailsTitle =
        page->place(label(QStringLiteral("收益明细标题标签"), QStringLiteral("收益明细"), 16),
                    {8, 152, 368, 24});
    c.detailsList = page->place(named(new QListWidget, QStringLiteral("收益明细列表框"), 16),
                                {8, 176, 368, 296});
    c.detailsList->setAlternatingRowColors(true);
    c.detailsList->setSelectionMode(QAbstractItemView::SingleSelection);
    c.detailsHint = page->place(label(QStringLiteral("收益明细提示标签"),
                                      QStringLiteral("如已有收益但未显示，请关闭本界面重新进入"),
                                      12, false, centred),
                                {8, 472, 368, 32});
    c.rebateButton = page->place(
        button(QStringLiteral("躺赚按钮"), QStringLiteral("获 得 持 续 现 金 收 益"), 14),
        {8, 520, 368, 48});
}

void createWithdrawalForm(QTabWidget& tabs, WalletControls& c) {
    auto* page = addPage(tabs);
    page->setObjectName(QStringLiteral("提现至支付宝或银行卡页"));
    c.amountLabel = page->place(label(QStringLiteral("提现金额标签"), QStringLiteral("提现金额：")),
                                {8, 36, 64, 32});
    c.amount = page->place(editBox(QStringLiteral("提现金额编辑框"), QStringLiteral("1")),
                           {72, 36, 64, 32});
    c.amount->setAlignment(Qt::AlignCenter);
    c.amount->installEventFilter(new AmountKeyFilter(c.amount));
    // Composed input would bypass the key filter; the amount is digits only anyway.
    c.amount->setAttribute(Qt::WA_InputMethodEnabled, false);
    c.amountUp = page->place(button(QStringLiteral("提现金额加按钮"), QStringLiteral("+")),
                             {136, 36, 24, 16});
    c.amountDown = page->place(button(QStringLiteral("提现金额减按钮"), QStringLiteral("-")),
                               {136, 52, 24, 16});
    c.withdrawAll = page->place(
        button(QStringLiteral("全部提现金额按钮"), QStringLiteral("全部提现")), {160, 36, 200, 32});
    c.alipayTitle = page->place(
        label(QStringLiteral("提现标签1"), QStringLiteral("提现到支付宝"), 16), {8, 80, 352, 26});
    c.alipayLabel = page->place(
        label(QStringLiteral("支付宝账号标签"), QStringLiteral("支付宝账号")), {8, 106, 64, 32});
    c.alipayAccount = page->place(editBox(QStringLiteral("支付宝账号编辑框")), {72, 106, 288, 32});
    c.cardTitle = page->place(
        label(QStringLiteral("提现标签2"), QStringLiteral("提现到储蓄卡"), 16), {8, 152, 352, 24});
    c.payeeLabel = page->place(
        label(QStringLiteral("收款人姓名标签"), QStringLiteral("收款人姓名")), {8, 176, 64, 32});
    c.payeeName = page->place(editBox(QStringLiteral("收款人姓名编辑框")), {72, 176, 288, 32});
    c.cardLabel = page->place(label(QStringLiteral("储蓄卡卡号标签"), QStringLiteral("储蓄卡卡号")),
                              {8, 208, 64, 32});
    c.cardNumber = page->place(editBox(QStringLiteral("储蓄卡卡号编辑框")), {72, 208, 288, 32});
    c.withdrawalHint =
        page->place(label(QStringLiteral("提现介绍标签"),
                          QStringLiteral("支付宝或储蓄卡任选其一，如两者均填则优先提现到支付宝")),
                    {8, 240, 352, 24});
    c.withdrawButton = page->place(
        button(QStringLiteral("提现按钮"), QStringLiteral("立即提现"), 14), {8, 276, 352, 36});
}

void createWithdrawalPage(QTabWidget& tabs, WalletControls& c) {
    auto* page = addPage(tabs);
    page->setObjectName(QStringLiteral("兑换提现页"));
    const Qt::Alignment centred = Qt::AlignCenter;
    c.balanceTitle = page->place(label(QStringLiteral("账户余额标题标签"),
                                       QStringLiteral("可用余额(元)"), 14, false, centred),
                                 {8, 40, 368, 40});
    c.balance = page->place(
        label(QStringLiteral("账户余额内容标签"), QStringLiteral("0"), 56, true, centred),
        {8, 80, 368, 64});
    c.withdrawnTitle = page->place(label(QStringLiteral("累计提现标题标签"),
                                         QStringLiteral("累计提现(兑换)"), 14, false, centred),
                                   {8, 145, 183, 24});
    c.withdrawn = page->place(
        label(QStringLiteral("累计提现内容标签"), QStringLiteral("0"), 21, true, centred),
        {8, 169, 183, 40});
    c.pendingTitle = page->place(
        label(QStringLiteral("最近提现标题标签"), QStringLiteral("申请提现"), 14, false, centred),
        {193, 145, 183, 24});
    c.pending = page->place(
        label(QStringLiteral("最近提现内容标签"), QStringLiteral("0"), 21, true, centred),
        {193, 169, 183, 40});
    c.pendingNotice = page->place(named(new NoticeLabel, QStringLiteral("申请提现信息标签"), 12),
                                  {8, 210, 368, 24});
    c.pendingNotice->setAlignment(centred);
    c.innerTabs = page->place(tabControl(QStringLiteral("选择夹1")), {8, 240, 368, 328});
    createWithdrawalForm(*c.innerTabs, c);
    captionTabs(*c.innerTabs, 14, {QStringLiteral("提现至支付宝或银行卡")});
}

} // namespace

WalletControls createWalletControls(QWidget& window) {
    WalletControls c;
    // Set before the controls exist, so each control is polished once under it rather than
    // every control being re-polished when it arrives.
    window.setStyleSheet(walletStyle);
    c.outerTabs = tabControl(QStringLiteral("选择夹2"));
    c.outerTabs->setParent(&window);
    c.outerTabs->setGeometry(0, 0, 384, 584);
    createEarningsPage(*c.outerTabs, c);
    createWithdrawalPage(*c.outerTabs, c);
    captionTabs(*c.outerTabs, 16, {QStringLiteral("收益明细"), QStringLiteral("兑换提现")});
    return c;
}

} // namespace velmora
