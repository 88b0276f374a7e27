#pragma once
// The lottery side of the main window: grid, past draws, library selector, start-up sequence,
// update check. It binds the main window's controls to the lottery logic.
#include <QObject>

namespace velmora {

class MainWindow;

class LotteryPanel : public QObject {
    Q_OBJECT

public:
    explicit LotteryPanel(MainWindow& window);

private:
    MainWindow& m_window;
};

} // namespace velmora
