// The windows of 数据分析 (预测战绩, 号码走势, 我的彩票) are hidden at start, so none is built
// before the main window's first frame: each is built the first time it is opened or has
// something to keep (我的彩票 keeps its tickets, and 预测战绩 the first sighting of each drawn
// period, in stores that are written without them). What they keep arrives only after start-up
// (a recommendation reply, a past-draw fetch), so each still sees every one of them.
#include "lottery/lottery_panel.h"
#include "record/first_sightings.h"
#include "record/record_window.h"
#include "tickets/tickets_window.h"
#include "trend/trend_window.h"
#include "ui/main/main_window.h"

#include <QDateTime>

namespace velmora {

void MainWindow::connectAnalysisWindows() {
    connect(m_lottery, &LotteryPanel::recommendationReceived, this,
            [this](const Text& replyBody, int library) {
                recordWindow()->keepCommitmentsOf(replyBody, library);
            });
    connect(m_lottery, &LotteryPanel::gameRecommendationReceived, this,
            [this](const Bytes& replyBody, protocol::Game game, int library) {
                recordWindow()->keepGameCommitmentsOf(replyBody, game, library);
            });
    connect(m_lottery, &LotteryPanel::pastDrawsChanged, this, [this] {
        // The draws just fetched are the shown game's; its record's sightings are kept.
        noteFirstSightings();
        // A trend window not built yet reads the draws when it is.
        if (m_trendWindow != nullptr) {
            m_trendWindow->setDraws(m_state.drawPeriods, m_state.drawDigits);
        }
        checkTickets();
    });
}

void MainWindow::noteFirstSightings() {
    // When the client first saw each period drawn: the record's times are checked by it. Until
    // 预测战绩 is built its store is opened for the note alone.
    if (m_recordWindow != nullptr) {
        m_recordWindow->notePastDraws(m_state.game, m_state.drawPeriods, m_state.drawDigits);
    } else if (!m_environment.dataFolder.isEmpty()) {
        const QString path =
            m_environment.dataFolder + QLatin1Char('/') + QLatin1String(commitmentFileName);
        // A sighting that cannot be written only leaves the record's times less checked.
        (void)noteFirstSightingsIn(path.toStdString(), m_state.game, m_state.drawPeriods,
                                   m_state.drawDigits, QDateTime::currentSecsSinceEpoch());
    }
}

RecordWindow* MainWindow::recordWindow() {
    if (m_recordWindow == nullptr) {
        m_recordWindow = new RecordWindow(this, m_state, m_environment);
        handGameToNewWindows();
    }
    return m_recordWindow;
}

TrendWindow* MainWindow::trendWindow() {
    if (m_trendWindow == nullptr) {
        createTrendWindow();
        handGameToNewWindows();
    }
    return m_trendWindow;
}

tickets::TicketsWindow* MainWindow::ticketsWindow() {
    if (m_ticketsWindow == nullptr) {
        createTicketsWindow();
        handGameToNewWindows();
    }
    return m_ticketsWindow;
}

} // namespace velmora
