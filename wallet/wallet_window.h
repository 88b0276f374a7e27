#pragma once
// The member's rebate wallet: earnings summary and withdrawal.
#include "protocol/encoding.h"
#include "wallet/wallet_controls.h"
#include "wallet/wallet_summary.h"

#include <QWidget>

#include <optional>

namespace velmora {

class AppContext;

class WalletWindow : public QWidget {
    Q_OBJECT

public:
    // The client area of the window; the designed 389 × 614 includes the frame.
    static constexpr int clientWidth = 384;
    static constexpr int clientHeight = 584;

    // Created hidden, owned by `owner` (the main window).
    WalletWindow(QWidget& owner, AppContext& context);

    // Keeps copies of the three values as they are now; the caption becomes productName +
    // "_返利钱包".
    void initWallet(const Text& productName, const Text& appCode, const Text& siteBase);
    const WalletIdentity& identity() const { return m_identity; }
    const WalletControls& controls() const { return m_controls; }

    // Rebuilds the display from a new summary request (every show, and after a withdrawal).
    void refreshWallet();
    // Gives up the summary or withdrawal request the window waits for; it shows nothing more.
    void giveUpFetches();
    void resetWalletDisplay();

    // The withdrawal page.
    void normaliseWithdrawalAmount();
    void requestWithdrawal();
    void submitWithdrawal();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void connectControls();
    // False when the request was given up.
    bool fetchAndShowSummary();
    void showSummary(const WalletSummary& summary);
    void fillPayoutBoxes(const Text& payoutAccounts);
    void showTotal();
    void stepAmount(int delta);
    void withdrawAll();
    void setWithdrawalControlsEnabled(bool enabled);
    void focusFirstMissingPayoutBox();
    void openRebatePage();

    AppContext& m_context;
    WalletIdentity m_identity;
    WalletControls m_controls;
    bool m_normalising = false;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
};

} // namespace velmora
