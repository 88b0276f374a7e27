#pragma once
// The controls of the wallet window, created at their designed places. Every control also
// carries its name as objectName.
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;

namespace velmora {

struct WalletControls {
    QTabWidget* outerTabs = nullptr; // 选择夹2

    // Page "收益明细".
    QLabel* totalTitle = nullptr;        // 总收益标题标签
    QLabel* total = nullptr;             // 总收益标签
    QLabel* detailsTitle = nullptr;      // 收益明细标题标签
    QListWidget* detailsList = nullptr;  // 收益明细列表框
    QLabel* detailsHint = nullptr;       // 收益明细提示标签
    QPushButton* rebateButton = nullptr; // 躺赚按钮

    // Page "兑换提现".
    QLabel* balanceTitle = nullptr;   // 账户余额标题标签
    QLabel* balance = nullptr;        // 账户余额内容标签
    QLabel* withdrawnTitle = nullptr; // 累计提现标题标签
    QLabel* withdrawn = nullptr;      // 累计提现内容标签
    QLabel* pendingTitle = nullptr;   // 最近提现标题标签
    QLabel* pending = nullptr;        // 最近提现内容标签
    QLabel* pendingNotice = nullptr;  // 申请提现信息标签
    QTabWidget* innerTabs = nullptr;  // 选择夹1

    // Page "提现至支付宝或银行卡".
    QLabel* amountLabel = nullptr;         // 提现金额标签
    QLineEdit* amount = nullptr;           // 提现金额编辑框
    QPushButton* amountUp = nullptr;       // 提现金额加按钮
    QPushButton* amountDown = nullptr;     // 提现金额减按钮
    QPushButton* withdrawAll = nullptr;    // 全部提现金额按钮
    QLabel* alipayTitle = nullptr;         // 提现标签1
    QLabel* alipayLabel = nullptr;         // 支付宝账号标签
    QLineEdit* alipayAccount = nullptr;    // 支付宝账号编辑框
    QLabel* cardTitle = nullptr;           // 提现标签2
    QLabel* payeeLabel = nullptr;          // 收款人姓名标签
    QLineEdit* payeeName = nullptr;        // 收款人姓名编辑框
    QLabel* cardLabel = nullptr;           // 储蓄卡卡号标签
    QLineEdit* cardNumber = nullptr;       // 储蓄卡卡号编辑框
    QLabel* withdrawalHint = nullptr;      // 提现介绍标签
    QPushButton* withdrawButton = nullptr; // 提现按钮
};

// Creates every control inside `window` and returns them.
WalletControls createWalletControls(QWidget& window);

} // namespace velmora
