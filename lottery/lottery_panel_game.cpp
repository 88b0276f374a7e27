// The lottery side of the main window for the current game: protocol version 2 asked once at a
// start (or when the member first chooses the game), then the game's draws, libraries,
// recommendation and last result through it. A service without version 2 leaves the original
// game shown for the run, with a sentence in the window and never a box.
#include "lottery/lottery_panel.h"

#include "app/app_context.h"
#include "lottery/game_choice.h"
#include "lottery/game_view.h"
#include "platform/paint_pump.h"
#include "net/qt_text.h"
#include "net/request.h"
#include "net/service_fetch.h"
#include "net/service_urls.h"
#include "protocol/v2_messages.h"
#include "ui/common/html_view.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace velmora {

namespace {

using protocol::Game;

// Shown on recommendButton once gameDraws has its reply, while fetchingDrawsCaption below stands
// there (with the button disabled) during the fetch.
const QString recommendCaption = QStringLiteral("推 荐 号 码");
const QString fetchingDrawsCaption = QStringLiteral("往期号获取中,请稍等...");
// Put into selectedLine, combined1 and combined2 by switchGame whenever the game changes.
const QString noRecommendation = QStringLiteral("未 推 荐");

// Extra pixels between the numbers of a current-game text: at the window's faces a plain space
// is too narrow to keep "10 7 11" from reading as one number.
qreal numberSpacing(const QFont& font, Game game) {
    // QFontInfo: a face given in points has no pixel size of its own.
    return game == Game::current ? QFontInfo(font).pixelSize() / 3 : 0;
}

// The same third-of-height rule as numberSpacing, taken from the grid's fixed face: 18 / 3 gives 6
// extra pixels for the current game and 0 for the original.
int gridNumberSpacing(Game game) {
    return game == Game::current ? RecommendationGrid::fontPixelHeight / 3 : 0;
}

// A widget's font changes only through setFont, so it is copied, given the spacing and set back;
// spacing 0 brings back the plain look when the original game returns.
void spaceNumbers(QWidget* widget, Game game) {
    QFont font = widget->font();
    font.setWordSpacing(numberSpacing(font, game));
    widget->setFont(font);
}

} // namespace

// The 荐号成功 box's text, one for both games (lottery_panel.cpp).
QString recommendationSuccessText();

// Reads the shared AppState game, which fallBackToOriginalGame and switchGame write.
bool LotteryPanel::showsCurrentGame() const {
    return m_context.state().game == Game::current;
}

// The switch runs through m_jobs rather than at once; the lambda returns nothing, so switchGame's
// bool is not looked at here.
void LotteryPanel::chooseGame(Game game) {
    m_jobs.run([this, game] { switchGame(game); });
}

// Gives false only when a fetch yields no reply body; a service without version 2 still ends in
// true after the fallback. gameShown is emitted before the numbers are refitted and before any
// draws are fetched.
bool LotteryPanel::startCurrentGame() {
    bool served = false;
    if (!askForVersionTwo(served)) {
        return false;
    }
    if (!served) {
        fallBackToOriginalGame();
        // The original game's past draws are fetched again, with the arguments shown, only when
        // the list holds fewer than two entries.
        if (controls().pastDrawList->count() < 2 && !pastDraws("", "1", "")) {
            return false;
        }
        librarySelectorItems();
        return true;
    }
    emit gameShown(Game::current);
    fitNumbers();
    if (!gameDraws(1)) {
        return false;
    }
    gameLibrarySelectorItems();
    return gameLastResult();
}

// The game comes from the state, so callers set state.game first (fallBackToOriginalGame does, and
// switchGame does before its call).
void LotteryPanel::fitNumbers() {
    const Game game = m_context.state().game;
    const LotteryControls& c = controls();
    for (QWidget* widget : {c.selectedLine, c.combined1, c.combined2}) {
        spaceNumbers(widget, game);
    }
    m_grid.fitCellTexts(gridNumberSpacing(game));
}

// Two results: false means no reply body came, so nothing is known; otherwise `served` says
// whether the games reply lists libraries for the current game. Only a non-empty list counts as
// asked, so a run whose service listed none asks again on the next call.
bool LotteryPanel::askForVersionTwo(bool& served) {
    if (!m_gameLibraries.empty()) {
        served = true; // asked before in this run
        return true;
    }
    const std::optional<Bytes> body =
        fetchReplyBody(*this, v2urls::games(m_context.state().identity.siteBase));
    if (!body) {
        return false;
    }
    // A 404 page, an error reply or anything else that is not a v2 games reply alike.
    const protocol::ReadResult<protocol::GamesReply> games = protocol::readGamesReply(*body);
    if (games) {
        // An unreadable reply, or one without libraries for the current game, leaves the list
        // empty, and `served` below becomes false.
        m_gameLibraries = gameLibraries(*games.value, Game::current).value_or(std::vector<int>{});
    }
    served = !m_gameLibraries.empty();
    return true;
}

// The state is set before fitNumbers so the spacing drops to 0. The notice goes into gameNotice
// and no dialog is opened.
void LotteryPanel::fallBackToOriginalGame() {
    m_context.state().game = Game::original;
    const LotteryControls& c = controls();
    c.gameNotice->setText(noCurrentGameNotice());
    c.gameNotice->show();
    c.lastResultView->navigate(toQString(urls::lastResultPage(m_context.environment().homeHost)));
    fitNumbers();
    emit gameShown(Game::original);
}

// Choosing the game already shown does nothing and gives true. For the current game the version
// check comes first; without version 2 the original game is shown and true is returned.
bool LotteryPanel::switchGame(Game game) {
    AppState& state = m_context.state();
    if (game == state.game) {
        return true;
    }
    const LotteryControls& c = controls();
    if (game == Game::current) {
        bool served = false;
        if (!askForVersionTwo(served)) {
            return false;
        }
        if (!served) {
            fallBackToOriginalGame();
            return true;
        }
    }
    // From here the order matters: the state first, so that fitNumbers and the fetches below see
    // the new game, then the cleared grid and texts, then gameShown, and only then the network.
    state.game = game;
    c.gameNotice->hide();
    resetGridNow();
    fitNumbers();
    c.selectedLine->setText(noRecommendation);
    c.combined1->setText(noRecommendation);
    c.combined2->setText(noRecommendation);
    emit gameShown(game);
    if (game == Game::current) {
        if (!gameDraws(1)) {
            return false;
        }
        gameLibrarySelectorItems();
        return gameLastResult();
    }
    c.lastResultView->navigate(toQString(urls::lastResultPage(m_context.environment().homeHost)));
    const LoginState& login = state.login;
    // The original game's draws are asked with the account and password parameters kept in the
    // login state.
    if (!pastDraws(login.accountParam, login.passwordParam, "")) {
        return false;
    }
    librarySelectorItems();
    return true;
}

// Any reply body clears the stored periods, digits and notes and emits pastDrawsChanged. Only a
// readable, non-empty reply for the current game replaces the list widget and the library text;
// otherwise both stay as they were.
bool LotteryPanel::gameDraws(int library) {
    const LotteryControls& c = controls();
    c.recommendButton->setText(fetchingDrawsCaption);
    c.recommendButton->setEnabled(false);
    const std::optional<Bytes> body = fetchReplyBody(
        *this, v2urls::draws(m_context.state().identity.siteBase, Game::current, library));
    if (!body) {
        return false;
    }
    const protocol::ReadResult<protocol::DrawsReply> reply = protocol::readDrawsReply(*body);
    AppState& state = m_context.state();
    // These three stay index-aligned: one period, one digit text and one note per draw, each note
    // starting as nullopt.
    state.drawPeriods.clear();
    state.drawDigits.clear();
    m_drawNotes.clear();
    // A reply for another game than the one asked for is no draw list of it.
    if (reply && reply.value->game == Game::current && !reply.value->draws.empty()) {
        const std::vector<protocol::DrawEntry>& draws = reply.value->draws;
        for (const protocol::DrawEntry& draw : draws) {
            const PastDraw listed = gamePastDraw(draw);
            state.drawPeriods.push_back(listed.period);
            state.drawDigits.push_back(listed.digits);
            m_drawNotes.push_back(std::nullopt);
        }
        c.libraryInfo->setText(toQString(libraryCountText(draws.size())));
        c.pastDrawList->clear();
        PaintPump pump;
        for (const protocol::DrawEntry& draw : draws) {
            c.pastDrawList->addItem(toQString(gamePastDrawLine(draw)));
            pump.afterItem();
        }
    }
    emit pastDrawsChanged();
    c.recommendButton->setText(recommendCaption);
    c.recommendButton->setEnabled(true);
    return true;
}

// Items follow the order of m_gameLibraries, so a selector index is an index into that vector,
// which chosenLibrary relies on. On an empty list, setCurrentIndex(0) leaves no item chosen.
void LotteryPanel::gameLibrarySelectorItems() {
    QComboBox* selector = controls().librarySelector;
    selector->clear();
    PaintPump pump;
    for (const int months : m_gameLibraries) {
        selector->addItem(toQString(libraryItemText(months)));
        pump.afterItem();
    }
    selector->setCurrentIndex(0);
}

// An index outside m_gameLibraries, such as -1 on an empty selector, falls back to
// protocol::minLibrary.
int LotteryPanel::chosenLibrary() const {
    const int index = controls().librarySelector->currentIndex();
    if (index >= 0 && index < static_cast<int>(m_gameLibraries.size())) {
        return m_gameLibraries[index];
    }
    return protocol::minLibrary;
}

// Gives false only when no body came. An unreadable body opens the stop box and still gives true.
// On success the signal goes out before the information box.
bool LotteryPanel::gameRecommendation() {
    const int library = chosenLibrary();
    const std::optional<Bytes> body = fetchReplyBody(
        *this,
        v2urls::recommendation(m_context.state().identity.siteBase, Game::current, library));
    if (!body) {
        return false;
    }
    if (showGameRecommendation(*body)) {
        emit gameRecommendationReceived(*body, Game::current, library);
        m_context.dialogs().information(QStringLiteral("荐号成功"), recommendationSuccessText());
    } else {
        m_context.dialogs().stop(QStringLiteral("荐号失败"),
                                 QStringLiteral("网络错误导致号码推荐失败,请稍后重试!"));
    }
    return true;
}

// An unreadable reply, or one for another game, applies an empty RecommendationReply. The grid is
// refitted only on success, after the texts are in, since fitCellTexts measures the texts as they
// stand.
bool LotteryPanel::showGameRecommendation(const Bytes& replyBody) {
    const protocol::ReadResult<protocol::RecommendationReply> reply =
        protocol::readRecommendationReply(replyBody);
    if (!reply || reply.value->game != Game::current) {
        applyRecommendation(RecommendationReply{});
        return false;
    }
    applyRecommendation(gameRecommendationTexts(*reply.value));
    m_grid.fitCellTexts(gridNumberSpacing(Game::current));
    return true;
}

// The record is asked for the chosen library with 1 as its last argument. An unreadable or
// other-game reply leaves `result` empty, and drawnLastResultPage's page is still shown.
bool LotteryPanel::gameLastResult() {
    const std::optional<Bytes> body = fetchReplyBody(
        *this,
        v2urls::record(m_context.state().identity.siteBase, Game::current, chosenLibrary(), 1));
    if (!body) {
        return false;
    }
    const protocol::ReadResult<protocol::RecordReply> reply = protocol::readRecordReply(*body);
    std::optional<LastResult> result;
    if (reply && reply.value->game == Game::current) {
        result = newestDrawnResult(*reply.value);
    }
    controls().lastResultView->showDrawnPage(QString::fromStdString(drawnLastResultPage(result)));
    return true;
}

} // namespace velmora
