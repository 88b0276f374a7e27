// The main window's trend window: built hidden on first use with the draws fetched so far, fed
// every later past-draw fetch, opened from the menu "数据分析".
#include "trend/trend_window.h"
#include "ui/main/main_window.h"

namespace velmora {

void MainWindow::createTrendWindow() {
    m_trendWindow = new TrendWindow(*this, m_environment, *m_dialogs);
    m_trendWindow->setProductName(m_state.identity.productName);
    m_trendWindow->setDraws(m_state.drawPeriods, m_state.drawDigits);
}

void MainWindow::openTrendWindow() {
    TrendWindow* window = trendWindow();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace velmora
