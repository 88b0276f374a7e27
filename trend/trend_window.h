#pragma once
// 号码走势窗口: the draws of the chosen library as a trend chart with omission counts and the
// statistics beside what chance gives. It shows the draws the main window holds and asks the
// service for nothing itself.
#include "app/app_environment.h"
#include "platform/dialogs.h"
#include "protocol/encoding.h"
#include "protocol/game.h"

#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace velmora {

class TrendChart;

class TrendWindow : public QWidget {
    Q_OBJECT

public:
    // Created hidden; closing it hides it.
    TrendWindow(QWidget& owner, const AppEnvironment& environment, Dialogs& dialogs);

    // The caption becomes productName + "_号码走势".
    void setProductName(const Text& productName);
    // The draws as the main window holds them, newest first. While the window is hidden they
    // are only kept, and charted when it is next shown.
    void setDraws(const std::vector<Text>& periods, const std::vector<Text>& digits);
    // The game the draws are of: the current game's last position gets fifteen columns and its
    // own chance. The draws given next are read as this game's.
    void setGame(protocol::Game game);

    TrendChart* chart() const { return m_chart; }

    // The two export buttons: a file dialog, then the file.
    void exportPicture();
    void exportTable();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void chartDraws();
    void applyOptions();
    void showSummary();
    void widenToChart();
    QString suggestedPath(const QString& suffix) const;

    const AppEnvironment m_environment;
    Dialogs& m_dialogs;
    std::vector<Text> m_periods;
    std::vector<Text> m_digits;
    bool m_stale = false;
    protocol::Game m_game = protocol::Game::original;

    TrendChart* m_chart = nullptr;
    QLabel* m_summary = nullptr;
    QCheckBox* m_showOmissions = nullptr;
    QCheckBox* m_showLines = nullptr;
    std::array<QCheckBox*, 7> m_positionBoxes{};
    QPushButton* m_exportPicture = nullptr;
    QPushButton* m_exportTable = nullptr;
};

} // namespace velmora
