#include "lottery/lottery_panel.h"

#include "ui/main/main_window.h"

namespace velmora {

LotteryPanel::LotteryPanel(MainWindow& window) : QObject(&window), m_window(window) {}

} // namespace velmora
