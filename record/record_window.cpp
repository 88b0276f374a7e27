/*
 * Qt window that shows the service's prediction record for one library and game and keeps the
 * client's own evidence it is checked against. Other parts of the program hand in recommendation
 * replies and past-draw lists; their commitments and first sightings are written into the
 * CommitmentStore opened at construction. Any commitment lost on the way is counted and shown in a
 * single red line. refreshRecord fetches the record through Task::wait. showFetch then stores it
 * in m_record, gathers ClientFacts from the store, and calls buildRecordView. The resulting view
 * fills the table, the plot, the chance text and the status counts.
 */
#include "record/record_window.h"

#include "net/qt_text.h"
#include "net/request.h"
#include "net/service_urls.h"
#include "platform/task.h"
#include "platform/damaged_store.h"
#include "platform/storage_log.h"
#include "protocol/commitment.h"
#include "protocol/past_draw_reply.h"
#include "record/current_record_request.h"
#include "record/first_sightings.h"
#include "record/game_commitments.h"
#include "record/record_plot.h"
#include "ui/common/design_fonts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cerrno>

namespace velmora {

namespace {
const QColor headerBackground(81, 172, 255);
const QColor cellText(96, 96, 96);
const QColor mismatchText(255, 0, 0);
const QColor verifiedText(0, 128, 0);
const QColor hitText(255, 80, 128);

// Table column order; the level columns come last, one per record level. The header labels in
// createControls name levelName(0) to levelName(3), so they only cover that many level columns.
enum Column {
    periodColumn,
    drawTimeColumn,
    verdictColumn,
    selectedColumn,
    drawnColumn,
    hitsColumn,
    selectedHitsColumn,
    firstLevelColumn,
    columnCount = firstLevelColumn + recordLevels
};

QString verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::verified:
        return QStringLiteral("已核验");
    case Verdict::seenAfterDraw:
        return QStringLiteral("开奖后才收到承诺");
    case Verdict::noCommitment:
        return QStringLiteral("未收到承诺");
    case Verdict::mismatch:
        return QStringLiteral("不一致");
    case Verdict::replaced:
        return QStringLiteral("承诺被更换");
    case Verdict::noShownText:
        return QStringLiteral("旧承诺无原文");
    case Verdict::unrevealed:
        return QStringLiteral("已开奖未公开");
    }
    // Reached only for a value outside the enumerators; gives an empty cell.
    return {};
}

// Puts one space between characters, as "123" becomes "1 2 3"; an empty string stays empty.
QString spaced(const std::string& digits) {
    QString text;
    for (const char c : digits) {
        if (!text.isEmpty()) {
            text += QLatin1Char(' ');
        }
        text += QLatin1Char(c);
    }
    return text;
}

// The selected numbers, whole where the scorer kept them (the current game's 10-14).
QString selectedText(const ScoredPrediction& scored) {
    // A negative first number means the scorer kept no whole numbers, so the selection is shown
    // digit by digit.
    if (scored.selectedNumbers[0] < 0) {
        return spaced(scored.selected);
    }
    QStringList numbers;
    for (const int number : scored.selectedNumbers) {
        numbers << QString::number(number);
    }
    return numbers.join(QLatin1Char(' '));
}

// The drawn numbers one by one: a current draw's last takes what follows the six front digits.
QString drawnNumbersText(const std::string& drawn) {
    // Draws no longer than the positions are one digit each. A longer current draw splits after
    // the front digits, so with six front digits "12345612" shows as "1 2 3 4 5 6 12".
    if (drawn.size() <= recordPositions) {
        return spaced(drawn);
    }
    const std::string front = drawn.substr(0, recordPositions - 1);
    return spaced(front) + QLatin1Char(' ') + toQString(drawn.substr(recordPositions - 1));
}

// "●" for each position whose selected digit came, "○" for the others.
QString hitMarks(const ScoredPrediction& scored) {
    QString marks;
    for (const bool hit : scored.hits) {
        marks += hit ? QStringLiteral("●") : QStringLiteral("○");
    }
    return marks;
}

// The draw time in the draw's own time zone, as the service sent it: "2020-10-13 20:30".
QString drawTimeText(const RecordRowView& row) {
    // Left-out periods have no entry and so no draw time.
    if (row.entry == nullptr) {
        return QStringLiteral("—");
    }
    // The first 16 characters keep the date, hour and minute and drop seconds and zone; a shorter
    // string is taken whole.
    return toQString(row.entry->drawTime.substr(0, 16)).replace(QLatin1Char('T'), QLatin1Char(' '));
}

// The digits scored against; "*" marks those only the record gives.
QString drawnText(const RecordRowView& row) {
    if (row.drawn.empty()) {
        return QStringLiteral("—");
    }
    return drawnNumbersText(row.drawn) +
           (row.digitsFromRecord ? QStringLiteral(" *") : QString());
}

const QString meaningText = QStringLiteral(
    "已核验：这台电脑在开奖前收到了这一期的承诺，开奖后公开的推荐原文与当时显示的原文逐字节相同，"
    "且摘要相符。它证明不了别的会员收到的是同一份推荐（服务可以给不同会员不同的推荐）；"
    "服务若把刚开奖的一期暂不放进往期号，也能让开奖后才给出的承诺看似开奖前收到。"
    "单凭一台电脑看不穿这两点，需要独立的开奖来源。"
    "已开奖而战绩未公开的期按未命中计入与机会的比较；只有已核验和已开奖未公开的期参与比较。"
    "开奖号码以本机往期号为准，带 * 的只有战绩给出。");

int count(const RecordView& view, Verdict verdict) {
    return view.verdictCounts[static_cast<std::size_t>(verdict)];
}

// Read-only cell: enabled and selectable but not editable, centred, in the given colour.
QTableWidgetItem* cell(const QString& text, const QColor& colour = cellText) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setForeground(colour);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// The commitment records a recommendation reply carries.
int commitmentCount(const Text& replyText) {
    int count = 0;
    for (const Text& record : splitText(replyText, '|')) {
        count += parseCommitmentRecord(record) ? 1 : 0;
    }
    return count;
}

QString number(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}
} // namespace

RecordWindow::RecordWindow(QWidget* parent, const AppState& state,
                           const AppEnvironment& environment)
    : QWidget(parent, Qt::Window), m_state(state) {
    setObjectName(QStringLiteral("预测战绩窗口"));
    setWindowTitle(toQString(state.identity.productName) + QStringLiteral("_预测战绩"));
    // Without a data folder no store is opened and m_openFailure stays none. When opening fails,
    // errno is read at once, before any other call can change it, to keep the reason for the
    // storage line.
    if (!environment.dataFolder.isEmpty()) {
        m_commitments = CommitmentStore::open(
            (environment.dataFolder + QLatin1Char('/') + QLatin1String(commitmentFileName))
                .toStdString());
        m_openFailure = m_commitments ? WriteFailure::none : writeFailureOfErrno(errno);
    }
    // The storage line is shown only after the controls exist, since it writes into m_storageLine.
    createControls();
    showStorageLine();
    resize(900, 600);
    // The skin the main window attached covers this window too.
    hide();
}

RecordWindow::~RecordWindow() = default;

void RecordWindow::createControls() {
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(208, 232, 255));
    setPalette(colours);

    // Item i stands for library i + 1; selectedLibrary and showRecord rely on that.
    m_library = new QComboBox;
    m_library->setObjectName(QStringLiteral("战绩号库组合框"));
    m_library->setFont(songFont(12));
    for (int months = 1; months <= libraryCount; ++months) {
        m_library->addItem(toQString(libraryItemText(months)));
    }
    m_refresh = new QPushButton(QStringLiteral("刷 新"));
    m_refresh->setObjectName(QStringLiteral("刷新战绩按钮"));
    m_refresh->setFont(songFont(12));
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("战绩状态标签"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(songFont(12));
    m_status->setWordWrap(true);

    m_table = new QTableWidget(0, columnCount);
    m_table->setObjectName(QStringLiteral("战绩表格"));
    m_table->setFont(songFont(12));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("期号"), QStringLiteral("开奖时间"), QStringLiteral("核验"),
         QStringLiteral("精选号"), QStringLiteral("开奖号码"), QStringLiteral("逐位命中"),
         QStringLiteral("精选命中"), levelName(0), levelName(1), levelName(2), levelName(3)});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setFont(heiFont(12));
    // The texts keep their width; the level columns share what is left.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int level = 0; level < recordLevels; ++level) {
        m_table->horizontalHeader()->setSectionResizeMode(firstLevelColumn + level,
                                                          QHeaderView::Stretch);
    }
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setStyleSheet(QStringLiteral(
        "QTableWidget { background: rgb(244,250,255); gridline-color: rgb(192,192,192); }"
        "QHeaderView::section { background: rgb(81,172,255); color: white; border: none;"
        " border-right: 1px solid rgb(192,192,192); padding: 3px; }"));

    m_plot = new RecordPlot;
    m_numbers = new QLabel;
    m_numbers->setObjectName(QStringLiteral("机会对比标签"));
    m_numbers->setTextFormat(Qt::PlainText);
    m_numbers->setFont(songFont(12));
    m_numbers->setWordWrap(true);
    m_meaning = new QLabel(meaningText);
    m_meaning->setObjectName(QStringLiteral("核验说明标签"));
    m_meaning->setTextFormat(Qt::PlainText);
    m_meaning->setFont(songFont(10));
    m_meaning->setWordWrap(true);

    auto* top = new QHBoxLayout;
    auto* libraryLabel = new QLabel(QStringLiteral("号库："));
    libraryLabel->setFont(songFont(12));
    top->addWidget(libraryLabel);
    top->addWidget(m_library);
    top->addWidget(m_refresh);
    top->addWidget(m_status, 1);
    m_storageLine = new QLabel;
    m_storageLine->setObjectName(QStringLiteral("承诺保存状态标签"));
    m_storageLine->setTextFormat(Qt::PlainText);
    m_storageLine->setFont(songFont(12));
    m_storageLine->setWordWrap(true);
    m_storageLine->setStyleSheet(QStringLiteral("color: rgb(192,0,0);"));
    m_storageLine->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_storageLine);
    layout->addWidget(m_table, 3);
    layout->addWidget(m_plot, 2);
    layout->addWidget(m_numbers);
    layout->addWidget(m_meaning);

    // QComboBox::activated fires only on the user's choice, not on setCurrentIndex, so showRecord
    // calls refreshRecord itself.
    connect(m_library, &QComboBox::activated, this, &RecordWindow::refreshRecord);
    connect(m_refresh, &QPushButton::clicked, this, &RecordWindow::refreshRecord);
}

// Closing only hides the window; a record it waits for is given up and not shown.
void RecordWindow::closeEvent(QCloseEvent* event) {
    // Makes a fetch still waiting in refreshRecord come back empty, so its record is never shown.
    Task::giveUp(*this);
    // The close is ignored so the widget survives and can be shown again; it is only hidden.
    event->ignore();
    hide();
}

void RecordWindow::keepCommitmentsOf(const Text& replyBody, int library) {
    keepWith(
        [&](CommitmentStore& store) {
            (void)keepCommitments(store, replyBody, library, QDateTime::currentSecsSinceEpoch());
        },
        [&] { return commitmentCount(replyBody); });
}

void RecordWindow::keepGameCommitmentsOf(const Bytes& replyBody, protocol::Game game,
                                         int library) {
    keepWith(
        [&](CommitmentStore& store) {
            (void)keepGameCommitment(store, replyBody, game, library,
                                     QDateTime::currentSecsSinceEpoch());
        },
        [&] { return gameCommitmentCount(replyBody, game); });
}

// Only m_commitments decides the branch, so `received` is evaluated only when there is no store.
template <typename Keep, typename Received>
void RecordWindow::keepWith(Keep keepIt, Received received) {
    // A commitment that cannot be written is only missing from later checks: counted, logged
    // and told in one line of this window.
    if (m_commitments) {
        // The difference of failedKeeps before and after isolates the failures of this one keep
        // from earlier ones.
        const int failedBefore = m_commitments->failedKeeps();
        keepIt(*m_commitments);
        const int failed = m_commitments->failedKeeps() - failedBefore;
        if (failed > 0) {
            m_unsavedCommitments += failed;
            qCWarning(storageLog).noquote()
                << failed << "commitments not saved:"
                << QString::fromStdString(writeFailureReason(m_commitments->lastFailure()));
            showStorageLine();
        }
        return;
    }
    // With no store every commitment the reply carries is lost, so all of them are counted as
    // unsaved.
    const int count = received();
    if (count > 0) {
        m_unsavedCommitments += count;
        qCWarning(storageLog).noquote() << count << "commitments not saved: no store";
        showStorageLine();
    }
}

void RecordWindow::showStorageLine() {
    QStringList lines;
    if (m_commitments && m_commitments->setAside()) {
        lines << QString::fromStdString(
            damagedStoreMessage("承诺记录", *m_commitments->setAside()));
    }
    if (m_unsavedCommitments > 0) {
        // The reason comes from the store's last write failure, or from the open failure when
        // there is no store.
        const WriteFailure failure = m_commitments ? m_commitments->lastFailure() : m_openFailure;
        lines << QStringLiteral("%1 条承诺未能保存：%2")
                     .arg(m_unsavedCommitments)
                     .arg(QString::fromStdString(writeFailureReason(failure)));
    }
    m_storageLine->setText(lines.join(QLatin1Char('\n')));
    // The line stays hidden until there is something to report.
    m_storageLine->setVisible(!lines.isEmpty());
}

void RecordWindow::notePastDraws(const std::vector<Text>& periods,
                                 const std::vector<Text>& digits) {
    // Lists given without a game are taken as the original game's.
    notePastDraws(protocol::Game::original, periods, digits);
}

void RecordWindow::notePastDraws(protocol::Game game, const std::vector<Text>& periods,
                                 const std::vector<Text>& digits) {
    // A sighting that cannot be written only leaves the record's times less checked.
    if (m_commitments) {
        (void)noteFirstSightings(*m_commitments, game, periods, digits,
                                 QDateTime::currentSecsSinceEpoch());
    }
}

void RecordWindow::showRecord(int library) {
    // A library number out of range leaves the current choice as it is.
    if (library >= 1 && library <= libraryCount) {
        m_library->setCurrentIndex(library - 1);
    }
    show();
    raise();
    activateWindow();
    refreshRecord();
}

int RecordWindow::selectedLibrary() const {
    return m_library->currentIndex() + 1;
}

void RecordWindow::setGame(protocol::Game game) {
    m_game = game;
}

void RecordWindow::refreshRecord() {
    const AppIdentity& identity = m_state.identity;
    const int askedLibrary = selectedLibrary();
    const bool current = m_game == protocol::Game::current;
    const Text url =
        current ? currentRecordUrl(identity.siteBase, askedLibrary, recordCount)
                : urls::predictionRecord(identity.siteBase, identity.appCode,
                                         std::to_string(askedLibrary), std::to_string(recordCount));
    // The button stays disabled during the wait, so a click cannot start a second fetch; both
    // return paths enable it again.
    m_refresh->setEnabled(false);
    m_status->setText(QStringLiteral("正在取得预测战绩..."));
    const std::optional<RecordFetch> fetch =
        Task::wait(*this, [&url, current](const CancelToken& cancel) {
            return current ? fetchCurrentRecord(url, cancel.flag())
                           : fetchPredictionRecord(url, cancel.flag());
        });
    if (!fetch) {
        // Given up: the window was closed while it waited.
        m_refresh->setEnabled(true);
        return;
    }
    showFetch(*fetch, askedLibrary);
    m_refresh->setEnabled(true);
}

void RecordWindow::showFetch(const RecordFetch& fetch, int askedLibrary) {
    // The record is kept before the view is built from m_record, because view rows point into it
    // and must not point into `fetch`.
    m_record = fetch.record;
    if (fetch.outcome == RecordOutcome::notOffered) {
        showSentence(m_game == protocol::Game::current
                         ? QStringLiteral("该服务不提供现行七星彩的预测战绩。")
                         : QStringLiteral("该服务不提供预测战绩。"));
        return;
    }
    if (fetch.outcome == RecordOutcome::failed) {
        showSentence(QStringLiteral("暂时取不到预测战绩，请稍后再试。"));
        return;
    }
    ClientFacts facts;
    facts.askedLibrary = askedLibrary;
    // The arrival time is taken by the client's own clock when the reply is shown.
    facts.arrivedAtUtc = QDateTime::currentSecsSinceEpoch();
    facts.game = m_game;
    // Without a store the facts hold no commitments, sightings or refusals, and each entry is
    // checked against nothing kept.
    if (m_commitments) {
        facts.kept = m_commitments->keptFor(m_game, askedLibrary);
        facts.seen = m_commitments->seenDraws(m_game);
        facts.refusedCommitments = m_commitments->refusedFor(m_game, askedLibrary);
    }
    const RecordView view = buildRecordView(m_record, facts);
    if (view.otherLibrary) {
        showSentence(QStringLiteral("服务发来的是另一个号库的战绩，与所选号库不一致，未予采用。"));
        return;
    }
    showRows(view);
    showComparison(view);
    // The total is all rows, left-out periods included; the refused-commitment count stands apart
    // from the verdicts.
    m_status->setText(
        QStringLiteral("共 %1 期：已核验 %2，开奖后才收到承诺 %3，未收到承诺 %4，不一致 %5，"
                       "承诺被更换 %6，旧承诺无原文 %7，已开奖未公开 %8 期；承诺无效 %9")
            .arg(view.rows.size())
            .arg(count(view, Verdict::verified))
            .arg(count(view, Verdict::seenAfterDraw))
            .arg(count(view, Verdict::noCommitment))
            .arg(count(view, Verdict::mismatch))
            .arg(count(view, Verdict::replaced))
            .arg(count(view, Verdict::noShownText))
            .arg(count(view, Verdict::unrevealed))
            .arg(view.refusedCommitments));
}

void RecordWindow::showSentence(const QString& sentence) {
    // Clears the table, plot and numbers so no rows of an earlier record remain beside the
    // sentence.
    m_table->setRowCount(0);
    m_plot->clear();
    m_numbers->clear();
    m_status->setText(sentence);
}

void RecordWindow::showRows(const RecordView& view) {
    m_table->setRowCount(static_cast<int>(view.rows.size()));
    for (int row = 0; row < static_cast<int>(view.rows.size()); ++row) {
        const RecordRowView& line = view.rows[static_cast<std::size_t>(row)];
        // Verdicts that speak against the service colour the whole row red, and they also suppress
        // the hit colour.
        const bool againstTheService = line.verdict == Verdict::mismatch ||
                                       line.verdict == Verdict::replaced ||
                                       line.verdict == Verdict::unrevealed;
        const QColor colour = againstTheService ? mismatchText : cellText;
        m_table->setItem(row, periodColumn, cell(toQString(line.period), colour));
        m_table->setItem(row, drawTimeColumn, cell(drawTimeText(line), colour));
        m_table->setItem(row, verdictColumn,
                         cell(verdictText(line.verdict),
                              line.verdict == Verdict::verified ? verifiedText : colour));
        m_table->setItem(row, selectedColumn, cell(selectedText(line.scored), colour));
        m_table->setItem(row, drawnColumn, cell(drawnText(line), colour));
        m_table->setItem(row, hitsColumn,
                         cell(hitMarks(line.scored),
                              line.scored.selectedHits > 0 && !againstTheService
                                  ? hitText
                                  : colour));
        m_table->setItem(row, selectedHitsColumn,
                         cell(QString::number(line.scored.selectedHits), colour));
        for (int level = 0; level < recordLevels; ++level) {
            // Each level cell reads hits over positions for that level.
            m_table->setItem(row, firstLevelColumn + level,
                             cell(QStringLiteral("%1/%2")
                                      .arg(line.scored.levelHits[static_cast<std::size_t>(level)])
                                      .arg(recordPositions),
                                  colour));
        }
    }
}

void RecordWindow::showComparison(const RecordView& view) {
    const ChanceComparison& comparison = view.comparison;
    m_plot->setRecord(view.cumulativeHits, comparison);
    // With no compared draws the per-draw figures would divide by zero, so a sentence is shown
    // instead.
    if (comparison.draws == 0) {
        m_numbers->setText(QStringLiteral("这个号库还没有可比较的预测（已核验或已开奖未公开）。"));
        return;
    }
    QString text =
        QStringLiteral("精选号：%1 期命中 %2 位（已核验 %3 期，已开奖未公开 %4 期按未命中计），"
                       "每期 %5；机会每期 %6，95% 范围 %7 到 %8 位。")
            .arg(comparison.draws)
            .arg(comparison.selectedHits)
            .arg(comparison.draws - comparison.unrevealed)
            .arg(comparison.unrevealed)
            .arg(number(comparison.hitsPerDraw(), 2))
            .arg(number(comparison.expectedHits / comparison.draws, 2))
            .arg(comparison.bandLow)
            .arg(comparison.bandHigh);
    // Level figures come only from verified draws; unrevealed periods count only toward the
    // selected-number comparison, so with no verified draw the level lines are left out.
    if (comparison.levelDraws == 0) {
        m_numbers->setText(text);
        return;
    }
    text += QStringLiteral("\n等级（只比已核验的 %1 期）：").arg(comparison.levelDraws);
    for (int level = 0; level < recordLevels; ++level) {
        text += QStringLiteral("\n%1：命中率 %2%，机会 %3%")
                    .arg(levelName(level))
                    .arg(number(comparison.levelRate(level) * 100.0, 1))
                    .arg(number(comparison.levelChance(level) * 100.0, 1));
    }
    m_numbers->setText(text);
}

} // namespace velmora
