// The main window's trend window: created hidden with the other windows, fed every past-draw
// fetch, opened from the menu "数据分析".
#include "lottery/lottery_panel.h"
#include "trend/trend_window.h"
#include "ui/main/main_window.h"

namespace velmora {

void MainWindow::createTrendWindow() {
    m_trendWindow = new TrendWindow(*this, m_environment, *m_dialogs);
    m_trendWindow->setProductName(m_state.identity.productName);
    m_trendWindow->setDraws(m_state.drawPeriods, m_state.drawDigits);
    connect(m_lottery, &LotteryPanel::pastDrawsChanged, m_trendWindow,
            [this] { m_trendWindow->setDraws(m_state.drawPeriods, m_state.drawDigits); });
}

void MainWindow::openTrendWindow() {
    m_trendWindow->show();
    m_trendWindow->raise();
    m_trendWindow->activateWindow();
}

} // namespace velmora
