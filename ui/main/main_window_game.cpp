// The game the windows show: 玩法选择 in the menu bar's corner (so no control of the designed
// client area moves and the tutorial overlay never lies under it), the sentence shown when the
// service cannot serve the current game, and handing the game to the analysis windows.
#include "lottery/game_choice.h"
#include "lottery/lottery_panel.h"
#include "record/record_window.h"
#include "tickets/tickets_window.h"
#include "trend/trend_window.h"
#include "ui/common/design_fonts.h"
#include "ui/main/main_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>

#include <iterator>

namespace velmora {

namespace {

// Windows that draw the current game take it by setGame; one that cannot yet shows the
// original game only.
template <typename Window> void handGame(Window* window, protocol::Game game) {
    if constexpr (requires { window->setGame(game); }) {
        if (window != nullptr) {
            window->setGame(game);
        }
    }
}

} // namespace

void MainWindow::readRememberedGame() {
    m_state.game = rememberedGame(m_environment.settingsFile);
}

void MainWindow::createGameChoice() {
    QMenuBar* bar = menuBar();
    // The corner widget must not make the menu bar, and so the window, taller than designed.
    const int barHeight = bar->sizeHint().height();
    auto* corner = new QWidget(bar);
    auto* layout = new QHBoxLayout(corner);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(8);

    auto* notice = new QLabel(corner);
    notice->setObjectName(QStringLiteral("玩法提示标签"));
    notice->setFont(songFont(12));
    notice->setTextFormat(Qt::PlainText);
    notice->setStyleSheet(QStringLiteral("color: #ff5080;"));
    notice->hide();
    layout->addWidget(notice);

    auto* choice = new QComboBox(corner);
    choice->setObjectName(QStringLiteral("玩法选择"));
    choice->setFont(songFont(12));
    for (const protocol::Game game : gameChoiceOrder) {
        choice->addItem(gameChoiceText(game));
    }
    choice->setCurrentIndex(gameChoiceIndex(m_state.game));
    choice->setMaximumHeight(barHeight);
    choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(choice);
    corner->setMaximumHeight(barHeight);
    bar->setCornerWidget(corner, Qt::TopRightCorner);

    m_controls.gameChoice = choice;
    m_controls.gameNotice = notice;
    // activated comes only from the member's choice, never from showing a fall-back.
    connect(choice, &QComboBox::activated, this, &MainWindow::onGameChosen);
}

void MainWindow::onGameChosen(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(gameChoiceOrder))) {
        return;
    }
    const protocol::Game game = gameChoiceOrder[index];
    rememberGame(m_environment.settingsFile, game);
    m_lottery->chooseGame(game);
}

void MainWindow::handGameToWindows(protocol::Game game) {
    m_controls.gameChoice->setCurrentIndex(gameChoiceIndex(game));
    handGame(m_trendWindow, game);
    handGame(m_recordWindow, game);
    handGame(m_ticketsWindow, game);
}

void MainWindow::handGameToNewWindows() {
    if (m_state.game != protocol::Game::original) {
        handGameToWindows(m_state.game);
    }
}

} // namespace velmora
