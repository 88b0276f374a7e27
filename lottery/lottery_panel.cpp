/*
 * Runs each lottery operation as one SerialRunner job: most public calls, and the button and
 * selector handlers, only queue work, and the job body does the fetching and filling. Jobs reach
 * the service through fetchReply and fetchReplyBody, and a routine returns false when its fetch is
 * given up, which ends the job there. Shared data lives in AppContext's state (identity, login,
 * draw lists) and in m_drawNotes. While showsCurrentGame is true, past draws, library items and
 * recommendations go to the game-specific routines instead.
 */
#include "lottery/lottery_panel.h"

#include "app/app_context.h"
#include "lottery/game_view.h"
#include "lottery/host_discovery.h"
#include "net/qt_text.h"
#include "net/request.h"
#include "net/service_fetch.h"
#include "net/service_urls.h"
#include "platform/paint_pump.h"
#include "platform/task.h"
#include "protocol/recommendation_reply.h"
#include "protocol/update_reply.h"
#include "ui/common/html_view.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <string>

namespace velmora {

namespace {

const QString recommendCaption = QStringLiteral("推 荐 号 码");
const QString fetchingDrawsCaption = QStringLiteral("往期号获取中,请稍等...");
const QString computingCaption = QStringLiteral("下期号推算中,请稍等...");
const QString noRecommendation = QStringLiteral("未 推 荐");

} // namespace

QString recommendationSuccessText() {
    return QStringLiteral(
        "软件通过对往期号码的计算推荐出下一期最可能出的号码范围及等级，提高了中大奖的几率，"
        "也有用户中过奖，但不能保证每一期都会有奖。如果您是第一次使用软件并且也不会自己分析选号"
        "的话就可以直接买软件的\"精选推荐\"号或\"推荐结果\"表格中左侧等级排前的号码。如果您对选"
        "号有了经验，可以根据软件推荐的号码和范围结合自己分析排除，中奖的几率就会更大!");
}

// m_controls is a copy of the handed-over struct, so the control pointers in it must stay valid
// for the panel's life; the grid wraps the handed-over recommendation grid control.
LotteryPanel::LotteryPanel(QObject& owner, AppContext& context,
                           const LotteryControls& windowControls)
    : QObject(&owner), m_context(context), m_controls(windowControls),
      m_grid(*windowControls.recommendationGrid) {
    const LotteryControls& c = controls();
    // Every line has the same height; without this each added line re-measures the whole list.
    c.pastDrawList->setUniformItemSizes(true);
    connect(c.recommendButton, &QPushButton::clicked, this, &LotteryPanel::onRecommendClicked);
    // activated comes only from the member's choice, never from filling the selector.
    connect(c.librarySelector, &QComboBox::activated, this, &LotteryPanel::onLibraryChosen);
}

void LotteryPanel::setUpGrid() {
    m_grid.setUp();
}

void LotteryPanel::runStartupSequence() {
    m_jobs.run([this] { startupSequence(); });
}

void LotteryPanel::checkForUpdate() {
    m_jobs.run([this] { updateCheck(); });
}

// Unlike the timed check, the menu check also says so when no newer version is known; a given-up
// fetch ends the job without any box.
void LotteryPanel::checkForUpdateFromMenu() {
    m_jobs.run([this] {
        if (!updateCheck()) {
            return;
        }
        const AppIdentity& identity = m_context.state().identity;
        if (!isNewerVersion(identity.appVersion, identity.latestVersion)) {
            m_context.dialogs().information(
                QStringLiteral("已是最新版本"),
                toQString(identity.productName + "v" + identity.appVersion) +
                    QStringLiteral(" 已是最新版本!"));
        }
    });
}

void LotteryPanel::fetchPastDraws(const Text& account, const Text& password, const Text& library) {
    m_jobs.run([this, account, password, library] { pastDraws(account, password, library); });
}

void LotteryPanel::fillLibrarySelector() {
    m_jobs.run([this] { librarySelectorItems(); });
}

void LotteryPanel::resetGrid() {
    m_jobs.run([this] { resetGridNow(); });
}

void LotteryPanel::showNoRecommendation() {
    m_jobs.run([this] {
        const LotteryControls& c = controls();
        c.selectedLine->setText(noRecommendation);
        c.combined1->setText(noRecommendation);
        c.combined2->setText(noRecommendation);
    });
}

void LotteryPanel::giveUp() {
    m_jobs.dropWaiting();
    Task::giveUp(*this);
}

// Order matters: discoverHost may replace siteBase before any later request reads it, and the
// update check comes before any data. For the original game, past draws are fetched only when the
// list holds fewer than two lines, with an empty account and library and password "1". The
// statistics page opens last, from the possibly replaced siteBase.
void LotteryPanel::startupSequence() {
    colourGridLevels();
    resetGridNow();
    if (!discoverHost() || !updateCheck()) {
        return;
    }
    if (showsCurrentGame()) {
        if (!startCurrentGame()) {
            return;
        }
    } else {
        if (controls().pastDrawList->count() < 2 && !pastDraws("", "1", "")) {
            return;
        }
        librarySelectorItems();
    }
    const AppIdentity& identity = m_context.state().identity;
    controls().statisticsView->navigate(
        toQString(urls::statisticsPage(identity.siteBase, identity.appCode, identity.appVersion)));
}

void LotteryPanel::colourGridLevels() {
    m_grid.colourLevels();
}

void LotteryPanel::resetGridNow() {
    PaintPump pump;
    m_grid.showPlaceholders(pump);
}

// With no reply the job ends; a reply without a plain host keeps the current siteBase and the
// start-up goes on.
bool LotteryPanel::discoverHost() {
    AppIdentity& identity = m_context.state().identity;
    const std::optional<Text> reply = fetchReply(*this, urls::hostDiscovery(identity.siteBase));
    if (!reply) {
        return false;
    }
    if (const auto siteBase = discoveredSiteBase(*reply)) {
        identity.siteBase = *siteBase;
    }
    return true;
}

bool LotteryPanel::updateCheck() {
    AppState& state = m_context.state();
    AppIdentity& identity = state.identity;
    // The update reply is fetched only when needsUpdateFetch accepts the stored latestVersion. It
    // is kept in AppState, and its text fills the yes/no box and is searched for a download
    // address.
    if (needsUpdateFetch(identity.latestVersion)) {
        std::optional<Text> reply =
            fetchReply(*this, urls::updateCheck(identity.siteBase, identity.appCode));
        if (!reply) {
            return false;
        }
        state.updateReply = std::move(*reply);
        identity.latestVersion = versionFromUpdateReply(state.updateReply);
    }
    if (!isNewerVersion(identity.appVersion, identity.latestVersion)) {
        return true;
    }
    const bool accepted = m_context.dialogs().askYesNo(
        DialogIcon::information, QStringLiteral("检测到新版本"), toQString(state.updateReply));
    // Declining, or a reply with no download address, still returns true; only a given-up fetch
    // stops the job.
    if (!accepted) {
        return true;
    }
    if (const auto address = downloadAddress(state.updateReply)) {
        m_context.dialogs().openInBrowser(toQString(*address));
    }
    return true;
}

bool LotteryPanel::pastDraws(const Text& account, const Text& password, const Text& library) {
    // For the current game only the library text is used, turned into months by libraryMonths;
    // account and password are not sent.
    if (showsCurrentGame()) {
        return gameDraws(libraryMonths(library));
    }
    const LotteryControls& c = controls();
    c.recommendButton->setText(fetchingDrawsCaption);
    c.recommendButton->setEnabled(false);
    const AppIdentity& identity = m_context.state().identity;
    const std::optional<Text> reply =
        fetchReply(*this, urls::pastDraws(identity.siteBase, identity.appCode, account,
                                              password, library));
    // A given-up fetch ends the job here, before the caption and the enabled state of the button
    // are restored.
    if (!reply) {
        return false;
    }
    showPastDraws(*reply);
    c.recommendButton->setText(recommendCaption);
    c.recommendButton->setEnabled(true);
    return true;
}

void LotteryPanel::showPastDraws(const Text& replyText) {
    const std::vector<PastDraw> draws = parsePastDrawReply(replyText);
    AppState& state = m_context.state();
    // The periods, digits and notes lists are rebuilt together, so index i of each describes the
    // same draw. The list control is refilled only when draws came back, but pastDrawsChanged is
    // emitted on every call.
    state.drawPeriods.clear();
    state.drawDigits.clear();
    m_drawNotes.clear();
    for (const PastDraw& draw : draws) {
        state.drawPeriods.push_back(draw.period);
        state.drawDigits.push_back(draw.digits);
        m_drawNotes.push_back(draw.note);
    }
    if (!draws.empty()) {
        showPastDrawList(draws);
    }
    emit pastDrawsChanged();
}

void LotteryPanel::showPastDrawList(const std::vector<PastDraw>& draws) {
    const LotteryControls& c = controls();
    c.libraryInfo->setText(toQString(libraryCountText(draws.size())));
    c.pastDrawList->clear();
    PaintPump pump;
    for (const PastDraw& draw : draws) {
        c.pastDrawList->addItem(toQString(pastDrawLine(draw)));
        pump.afterItem();
    }
}

void LotteryPanel::librarySelectorItems() {
    if (showsCurrentGame()) {
        gameLibrarySelectorItems();
        return;
    }
    QComboBox* selector = controls().librarySelector;
    selector->clear();
    PaintPump pump;
    // The original game's selector holds libraries 1..libraryCount in order, so item index i
    // stands for library i + 1; selectedLibrary and onLibraryChosen rely on this.
    for (int months = 1; months <= libraryCount; ++months) {
        selector->addItem(toQString(libraryItemText(months)));
        pump.afterItem();
    }
    selector->setCurrentIndex(0);
}

void LotteryPanel::onLibraryChosen(int index) {
    // For the current game the index picks from m_gameLibraries; an index outside it, or the
    // original game, gives index + 1. Example: index 2 with {3, 6, 12} gives "12", otherwise "3".
    // The text is worked out before the job is queued, so a later refill cannot change what is
    // fetched.
    const Text library = showsCurrentGame() && index >= 0 &&
                                 index < static_cast<int>(m_gameLibraries.size())
                             ? std::to_string(m_gameLibraries[index])
                             : std::to_string(index + 1);
    m_jobs.run([this, library] {
        const LoginState& login = m_context.state().login;
        pastDraws(login.accountParam, login.passwordParam, library);
    });
}

void LotteryPanel::onRecommendClicked() {
    m_jobs.run([this] {
        const LotteryControls& c = controls();
        c.recommendButton->setEnabled(false);
        c.recommendButton->setText(computingCaption);
        c.selectedLine->setText(QStringLiteral("号 码 推 荐 中"));
        c.combined1->setText(QStringLiteral("请 稍 等"));
        m_grid.clearData();
        // If the fetch is given up, the button keeps the computing caption and stays disabled.
        // Otherwise it is restored whether or not the reply held a recommendation.
        if (!requestRecommendation()) {
            return;
        }
        c.recommendButton->setText(recommendCaption);
        c.recommendButton->setEnabled(true);
    });
}

Text LotteryPanel::selectedLibrary() const {
    return std::to_string(controls().librarySelector->currentIndex() + 1);
}

bool LotteryPanel::requestRecommendation() {
    if (showsCurrentGame()) {
        return gameRecommendation();
    }
    const AppState& state = m_context.state();
    const Text url = urls::recommendation(state.identity.siteBase, state.identity.appCode,
                                          state.login.accountParam, state.login.passwordParam,
                                          selectedLibrary());
    // The body as received is kept with its commitment: the text the member is shown.
    const std::optional<Bytes> body = fetchReplyBody(*this, url);
    if (!body) {
        return false;
    }
    emit recommendationReceived(*body, controls().librarySelector->currentIndex() + 1);
    // A reply that arrives but holds no recommendation still finishes the job: a failure box is
    // shown and true is returned.
    if (showRecommendation(decodeReply(*body))) {
        m_context.dialogs().information(QStringLiteral("荐号成功"), recommendationSuccessText());
    } else {
        m_context.dialogs().stop(QStringLiteral("荐号失败"),
                                 QStringLiteral("网络错误导致号码推荐失败,请稍后重试!"));
    }
    return true;
}

bool LotteryPanel::showRecommendation(const Text& replyText) {
    const RecommendationReply reply = parseRecommendationReply(replyText);
    applyRecommendation(reply);
    return reply.succeeded();
}

void LotteryPanel::applyRecommendation(const RecommendationReply& reply) {
    const LotteryControls& c = controls();
    PaintPump pump;
    m_grid.showPositions(reply.positions, pump);
    c.combined1->setText(toQString(reply.combined.first));
    c.combined2->setText(toQString(reply.combined.second));
    // The grid and both combined labels are filled from any reply. On failure the selected line
    // shows the no-recommendation text, and the grid goes back to placeholders after being filled.
    if (reply.succeeded()) {
        c.selectedLine->setText(toQString(reply.selectedLine));
    } else {
        c.selectedLine->setText(noRecommendation);
        m_grid.showPlaceholders(pump);
    }
}

} // namespace velmora
