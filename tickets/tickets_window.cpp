/*
 * Keeps the window's tickets in m_tickets, a copy read from the TicketStore at construction. Every
 * change goes to the store first and reaches m_tickets only after the store accepts it;
 * showTickets and showAccount then rebuild the list and the account from that vector, showing only
 * tickets of m_game. Typed entries pass through validateTicketEntry on the way to the store, while
 * a CSV import is read in pieces, stored, added and then checked against the listed draws.
 * checkListedDraws compares tickets with the draws, and keepCheck records the outcome, marks new
 * wins announced and emits newWinAnnounced; showEvent emits winsSeen.
 */
#include "tickets/tickets_window.h"

#include "tickets/game_numbers.h"

#include "net/qt_text.h"
#include "platform/damaged_store.h"
#include "platform/save_failure_text.h"
#include "platform/storage_log.h"
#include "platform/whole_file_save.h"
#include "tickets/ticket_account.h"
#include "tickets/ticket_csv.h"
#include "tickets/tickets_texts.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace velmora::tickets {

namespace {

// The same filter serves both the export save dialog and the import open dialog.
const QString csvFilter = QStringLiteral("CSV 文件 (*.csv)");
// 16 * 1024 * 1024 = 16777216 bytes: larger files are refused before reading, and the read loop
// never goes past this many bytes even if the file grows meanwhile.
constexpr qint64 largestImportBytes = 16 * 1024 * 1024;
// 64 KiB per read, so a file at the limit takes at most 256 reads.
constexpr qint64 importPieceBytes = 64 * 1024;
const QColor wonRowColour(255, 233, 230);
// Also paints the dot that showNewWinMark puts on the menu item.
const QColor wonTextColour(217, 48, 37);

// Empty when the program has no data folder: the store then keeps the tickets in memory, never
// in whatever folder the program was started from.
std::filesystem::path storePath(const AppEnvironment& environment) {
    if (environment.dataFolder.isEmpty()) {
        return {};
    }
    // The store file is tickets.db inside the data folder, and the path reaches std::filesystem
    // through toStdString.
    return std::filesystem::path(
        QDir(environment.dataFolder).filePath(QStringLiteral("tickets.db")).toStdString());
}

// Style sheets match dynamic properties only when a widget is polished, so unpolish and polish are
// needed for an [invalid] rule to take effect at once.
void setInvalid(QWidget* field, bool invalid) {
    field->setProperty("invalid", invalid);
    field->style()->unpolish(field);
    field->style()->polish(field);
}

// The item is created without an owner; the table takes it over when it is passed to setItem.
QTableWidgetItem* cell(const QString& text, bool centred = true) {
    auto* item = new QTableWidgetItem(text);
    if (centred) {
        item->setTextAlignment(Qt::AlignCenter);
    }
    return item;
}

// Newest period first, and within a period the latest entered first.
bool shownBefore(const StoredTicket* a, const StoredTicket* b) {
    // Periods compare as text, by character order, and ids break ties: with equal periods, id 9 is
    // listed before id 7.
    return a->ticket.period != b->ticket.period ? a->ticket.period > b->ticket.period
                                                : a->id > b->id;
}

} // namespace

// The controls exist before connectControls runs, and the store is loaded before the show calls
// because they all read m_store or m_tickets; the window ends hidden until its owner shows it.
TicketsWindow::TicketsWindow(QWidget& owner, TicketsContext context)
    : QWidget(&owner, Qt::Window), m_context(std::move(context)) {
    setObjectName(QStringLiteral("我的彩票窗口"));
    setWindowTitle(toQString(m_context.state.identity.productName) + QStringLiteral("_我的彩票"));
    m_controls = createTicketsControls(*this);
    resize(designedWidth, designedHeight);
    connectControls();
    // The skin the main window attached is the whole program's; attaching it again would only
    // restyle every window once more.

    m_store = std::make_unique<TicketStore>(storePath(m_context.environment));
    // From here on, m_tickets is the only source the list, the account and the checks read.
    m_tickets = m_store->loadAll();
    showStoreStatus();
    suggestPeriod();
    showBetsAndCost();
    showTickets();
    showAccount();
    hide();
}

TicketsWindow::~TicketsWindow() = default;

// textEdited fires only on typing, so a problem is cleared when the member edits; textChanged also
// fires on setText and clear, so the bet count follows filled recommendations and the clearing
// after a save.
void TicketsWindow::connectControls() {
    const TicketsControls& c = m_controls;
    for (QLineEdit* position : c.positions) {
        connect(position, &QLineEdit::textEdited, this, &TicketsWindow::clearProblem);
        connect(position, &QLineEdit::textChanged, this, &TicketsWindow::showBetsAndCost);
    }
    connect(c.period, &QLineEdit::textEdited, this, &TicketsWindow::clearProblem);
    connect(c.multiple, &QSpinBox::valueChanged, this, &TicketsWindow::showBetsAndCost);
    connect(c.save, &QPushButton::clicked, this, &TicketsWindow::saveEnteredTicket);
    connect(c.fromRecommendation, &QPushButton::clicked, this,
            &TicketsWindow::fillFromRecommendation);
    connect(c.remove, &QPushButton::clicked, this, &TicketsWindow::deleteSelectedTicket);
    connect(c.exportCsv, &QPushButton::clicked, this, &TicketsWindow::exportTickets);
    connect(c.importCsv, &QPushButton::clicked, this, &TicketsWindow::importTickets);
}

// Each time the window appears, the period suggestion is refreshed from the current draws and
// winsSeen tells the owner the wins were seen.
void TicketsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    suggestPeriod();
    emit winsSeen();
}

// Closing only hides, so the window, its typed entry and its tickets survive until it is shown
// again.
void TicketsWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

// When the store is open and nothing was set aside and the data folder exists, the status line is
// left untouched.
void TicketsWindow::showStoreStatus() {
    switch (m_store->status()) {
    case TicketStore::Status::open:
        if (const auto& setAside = m_store->setAside()) {
            // The damaged file's message is both logged and shown, so it survives after the status
            // line is overwritten.
            const QString told = QString::fromStdString(damagedStoreMessage("彩票记录", *setAside));
            qCWarning(storageLog).noquote() << told;
            m_controls.statusLine->setText(told);
        } else if (m_context.environment.dataFolder.isEmpty()) {
            m_controls.statusLine->setText(
                QStringLiteral("找不到保存数据的文件夹，彩票记录只保留到程序退出。"));
        }
        return;
    case TicketStore::Status::newerSchema:
        m_controls.statusLine->setText(
            QStringLiteral("彩票记录由更新版本的程序写入，本版本不能打开，新彩票无法保存。"));
        return;
    case TicketStore::Status::cannotOpen:
        m_controls.statusLine->setText(
            QStringLiteral("彩票记录文件无法打开（%1），新彩票无法保存。")
                .arg(QString::fromStdString(storePath(m_context.environment).string())));
        return;
    }
}

// The period after the newest listed draw, unless the member typed another one.
void TicketsWindow::suggestPeriod() {
    const auto newest = newestPeriod(m_context.state.drawPeriods);
    // With no listed draws there is nothing to suggest and the field keeps whatever it holds.
    if (!newest) {
        return;
    }
    const QString suggestion = QString::fromStdString(periodAfter(*newest));
    QLineEdit* period = m_controls.period;
    // A field still holding the previous suggestion moves to the new one, but a period the member
    // typed no longer matches m_suggestedPeriod and so stays.
    if (period->text().isEmpty() || period->text() == m_suggestedPeriod) {
        period->setText(suggestion);
    }
    // Stored even when not applied, so the next comparison is against the latest suggestion.
    m_suggestedPeriod = suggestion;
}

void TicketsWindow::showBetsAndCost() {
    std::array<std::string, positionCount> typed;
    for (int i = 0; i < positionCount; ++i) {
        typed[static_cast<std::size_t>(i)] =
            fromQString(m_controls.positions[static_cast<std::size_t>(i)]->text());
    }
    // When any position does not parse, parseNumbers gives no numbers and the hint replaces the
    // count.
    const auto numbers = parseNumbers(typed, m_game);
    m_controls.betsAndCost->setText(
        numbers ? betsAndCostText(betCount(*numbers), m_controls.multiple->value())
                : QStringLiteral("每一位填写一个或几个数字后显示注数和金额"));
}

void TicketsWindow::clearProblem() {
    m_controls.entryHint->clear();
    setInvalid(m_controls.period, false);
    for (QLineEdit* position : m_controls.positions) {
        setInvalid(position, false);
    }
}

void TicketsWindow::showProblem(const TicketProblem& problem) {
    // Clearing first leaves exactly one field marked.
    clearProblem();
    QWidget* field = m_controls.multiple;
    // Positions count from 1, so a problem at position 3 marks positions[2]; without a position,
    // the spin box is marked for a multiple out of range and the period field for every other
    // kind.
    if (problem.position >= 1) {
        field = m_controls.positions[static_cast<std::size_t>(problem.position - 1)];
    } else if (problem.kind != TicketProblem::Kind::multipleOutOfRange) {
        field = m_controls.period;
    }
    setInvalid(field, true);
    field->setFocus();
    m_controls.entryHint->setText(problemSentence(problem));
}

void TicketsWindow::saveEnteredTicket() {
    const TicketsControls& c = m_controls;
    TicketEntry entry;
    entry.period = fromQString(c.period->text().trimmed());
    for (int i = 0; i < positionCount; ++i) {
        entry.positions[static_cast<std::size_t>(i)] =
            fromQString(c.positions[static_cast<std::size_t>(i)]->text());
    }
    // The validator takes every field as text, so the spin box value is turned into a string
    // first.
    entry.multiple = std::to_string(c.multiple->value());
    entry.game = m_game;
    // The newest listed period is passed so the validator can judge the typed period against the
    // known draws.
    const auto checked = validateTicketEntry(entry, newestPeriod(m_context.state.drawPeriods));
    if (const auto* problem = std::get_if<TicketProblem>(&checked)) {
        showProblem(*problem);
        return;
    }
    const Ticket& ticket = std::get<Ticket>(checked);
    // The ticket enters m_tickets only after the store has given it an id, so the list never shows
    // a ticket that was not saved.
    const auto id = m_store->add(ticket);
    if (!id) {
        c.entryHint->setText(
            notSavedSentence(m_store->lastFailure(), QStringLiteral("彩票未保存")));
        return;
    }
    clearProblem();
    StoredTicket stored;
    stored.id = *id;
    stored.uid = m_store->uidOf(*id);
    stored.ticket = ticket;
    m_tickets.push_back(stored);
    // Only the positions are emptied; the period and the multiple keep their values.
    for (QLineEdit* position : c.positions) {
        position->clear();
    }
    c.statusLine->setText(QStringLiteral("已保存第%1期彩票：%2")
                              .arg(QString::fromStdString(ticket.period),
                                   betsAndCostText(betCount(ticket.numbers), ticket.multiple)));
    showTickets();
    showAccount();
}

void TicketsWindow::fillFromRecommendation() {
    const bool levelOne = m_controls.levelOneAsMultiple->isChecked();
    // recommendationOnShow may be an empty function; then, just as when no recommendation can be
    // turned into numbers, the hint below is shown.
    const auto numbers = m_context.recommendationOnShow
                             ? numbersFromRecommendation(m_context.recommendationOnShow(), levelOne,
                                                         m_game)
                             : std::nullopt;
    clearProblem();
    if (!numbers) {
        m_controls.entryHint->setText(
            QStringLiteral("还没有推荐号码：请先在主窗口点击“推 荐 号 码”。"));
        return;
    }
    for (int i = 0; i < positionCount; ++i) {
        m_controls.positions[static_cast<std::size_t>(i)]->setText(
            QString::fromStdString(spacedGroupText((*numbers)[static_cast<std::size_t>(i)])));
    }
}

void TicketsWindow::deleteSelectedTicket() {
    const QList<QTableWidgetItem*> selected = m_controls.list->selectedItems();
    if (selected.isEmpty()) {
        m_controls.statusLine->setText(QStringLiteral("请先在列表中选中要删除的彩票。"));
        return;
    }
    // Only the first selected item's row counts; the id kept in the period cell's UserRole maps
    // that row back to m_tickets despite the sorting and the game filter.
    const int row = selected.front()->row();
    const std::int64_t id =
        m_controls.list->item(row, periodColumn)->data(Qt::UserRole).toLongLong();
    const auto found = std::find_if(m_tickets.begin(), m_tickets.end(),
                                    [id](const StoredTicket& stored) { return stored.id == id; });
    // A row whose id is no longer in m_tickets is ignored without a message.
    if (found == m_tickets.end()) {
        return;
    }
    const QString question = QStringLiteral("确定删除第%1期的这张彩票吗？\n%2\n删除后无法恢复。")
                                 .arg(QString::fromStdString(found->ticket.period),
                                      numbersCellText(found->ticket.numbers));
    if (!m_context.dialogs.askYesNo(DialogIcon::question, QStringLiteral("删除彩票"), question)) {
        return;
    }
    // The store is asked first; if it fails, m_tickets and the list stay as they were.
    if (!m_store->remove(id)) {
        m_context.dialogs.stop(
            QStringLiteral("删除彩票"),
            notSavedSentence(m_store->lastFailure(), QStringLiteral("彩票没有删除")));
        return;
    }
    m_tickets.erase(found);
    m_controls.statusLine->setText(QStringLiteral("已删除一张彩票。"));
    showTickets();
    showAccount();
}

void TicketsWindow::exportTickets() {
    const QString suggested =
        QDir(m_context.environment.documentsFolder).filePath(QStringLiteral("我的彩票.csv"));
    const QString path =
        m_context.dialogs.chooseSaveFile(QStringLiteral("导出彩票"), suggested, csvFilter);
    if (path.isEmpty()) {
        return;
    }
    // Every ticket in m_tickets is exported, whatever its game, and the count in the status line
    // is of them all.
    const std::string csv = ticketsCsv(m_tickets);
    if (const WriteFailure failure = saveWholeFile(path, csv); failure != WriteFailure::none) {
        m_context.dialogs.stop(
            QStringLiteral("导出彩票"),
            notSavedSentence(failure, QStringLiteral("导出文件未保存：%1").arg(path)));
        return;
    }
    m_controls.statusLine->setText(
        QStringLiteral("已导出 %1 张彩票到 %2").arg(m_tickets.size()).arg(path));
}

void TicketsWindow::importTickets() {
    const QString path = m_context.dialogs.chooseOpenFile(
        QStringLiteral("导入彩票"), m_context.environment.documentsFolder, csvFilter);
    if (path.isEmpty()) {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestImportBytes) {
        m_context.dialogs.stop(
            QStringLiteral("导入彩票"),
            QStringLiteral("导入失败，无法读取文件（或文件超过16MB）：%1").arg(path));
        return;
    }
    // Read piece by piece: memory holds the rows kept, not the file.
    TicketCsvReader reader(importRowLimit, m_game);
    QByteArray piece;
    qint64 readBytes = 0;
    // Reading stops at the byte limit, at an empty read, or when the reader refuses a piece. For
    // example, a 200 KiB file is read as 64, 64, 64 and 8 KiB pieces, and then an empty read ends
    // the loop.
    while (readBytes < largestImportBytes &&
           !(piece = file.read(std::min<qint64>(importPieceBytes, largestImportBytes - readBytes)))
                .isEmpty()) {
        readBytes += piece.size();
        if (!reader.add(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())))) {
            break;
        }
    }
    // finish runs even after an early break, so the rows accepted so far are still stored and the
    // refused ones reported.
    const ImportResult read = reader.finish();
    const auto ids = m_store->addImported(read.tickets, read.uids);
    // When the store refuses the batch, nothing is added to m_tickets.
    if (!ids) {
        m_context.dialogs.stop(
            QStringLiteral("导入彩票"),
            notSavedSentence(m_store->lastFailure(), QStringLiteral("没有导入任何彩票")));
        return;
    }
    addImported(read.tickets, *ids);
    m_context.dialogs.information(
        QStringLiteral("导入彩票"),
        importReport(read.tickets.size() - static_cast<std::size_t>(ids->skipped), ids->skipped,
                     read));
}

// ids.ids runs parallel to tickets and is empty for a ticket already stored, while ids.uids holds
// only the added ones, hence the separate counter: for ids {5, none, 6}, uids[0] goes to
// tickets[0] and uids[1] to tickets[2].
void TicketsWindow::addImported(const std::vector<Ticket>& tickets, const ImportedIds& ids) {
    std::size_t added = 0;
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        if (!ids.ids[i]) {
            continue; // already stored
        }
        StoredTicket stored;
        stored.id = *ids.ids[i];
        stored.uid = ids.uids[added++];
        stored.ticket = tickets[i];
        m_tickets.push_back(std::move(stored));
    }
    showTickets();
    showAccount();
    // Imported tickets whose periods are already listed are checked at once rather than after the
    // next fetch.
    checkListedDraws();
}

void TicketsWindow::setGame(protocol::Game game) {
    // Choosing the shown game again changes nothing and keeps the entry and any marked problem.
    if (game == m_game) {
        return;
    }
    m_game = game;
    // The current game's last position takes 0-14: all fifteen, separated, are 34 characters.
    QLineEdit* last = m_controls.positions[positionCount - 1];
    const bool current = game == protocol::Game::current;
    last->setPlaceholderText(current ? QStringLiteral("0-14") : QStringLiteral("0-9"));
    if (current) {
        last->setMaxLength(34);
    }
    clearProblem();
    showBetsAndCost();
    showTickets();
    showAccount();
}

void TicketsWindow::checkListedDraws() {
    const AppState& state = m_context.state;
    const CheckOutcome outcome =
        checkTickets(m_tickets, drawsOf(state.drawPeriods, state.drawDigits), m_game);
    // The suggestion is refreshed even when the check changed nothing, since new draws may have
    // arrived.
    suggestPeriod();
    if (!outcome.changed()) {
        return;
    }
    keepCheck(outcome);
    showTickets();
    showAccount();
}

// Saves the check, then announces the new wins once: in the status line and by the menu mark.
void TicketsWindow::keepCheck(const CheckOutcome& outcome) {
    // A failed save is reported, but new wins are still announced; when there are any, their
    // message then replaces the failure line.
    if (!m_store->recordCheck(outcome)) {
        m_controls.statusLine->setText(QStringLiteral("开奖核对结果未能保存到彩票记录文件。"));
    }
    if (outcome.newlyWon.empty()) {
        return;
    }
    std::vector<const StoredTicket*> won;
    // won points into m_tickets and is used before anything can resize the vector.
    for (StoredTicket& stored : m_tickets) {
        if (std::find(outcome.newlyWon.begin(), outcome.newlyWon.end(), stored.id) !=
            outcome.newlyWon.end()) {
            stored.announced = true;
            won.push_back(&stored);
        }
    }
    m_controls.statusLine->setText(newWinsText(won));
    emit newWinAnnounced();
}

// The table is rebuilt from scratch on each call: clearContents deletes the old items, and updates
// stay off so that filling the cells does not repaint the table cell by cell.
void TicketsWindow::showTickets() {
    std::vector<const StoredTicket*> shown;
    shown.reserve(m_tickets.size());
    for (const StoredTicket& stored : m_tickets) {
        if (stored.ticket.game == m_game) {
            shown.push_back(&stored);
        }
    }
    std::sort(shown.begin(), shown.end(), shownBefore);
    QTableWidget* list = m_controls.list;
    list->setUpdatesEnabled(false);
    list->clearContents();
    list->setRowCount(static_cast<int>(shown.size()));
    for (int row = 0; row < static_cast<int>(shown.size()); ++row) {
        const StoredTicket& stored = *shown[static_cast<std::size_t>(row)];
        const Ticket& ticket = stored.ticket;
        QTableWidgetItem* period = cell(QString::fromStdString(ticket.period));
        // deleteSelectedTicket reads this id back to find the ticket behind a sorted row.
        period->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(stored.id));
        list->setItem(row, periodColumn, period);
        list->setItem(row, numbersColumn, cell(numbersCellText(ticket.numbers)));
        list->setItem(row, multipleColumn, cell(QString::number(ticket.multiple)));
        list->setItem(row, betsColumn, cell(QString::number(betCount(ticket.numbers))));
        list->setItem(row, costColumn, cell(QString::number(ticketCostYuan(ticket))));
        list->setItem(row, drawColumn,
                      cell(stored.checked()
                               ? QString::fromStdString(spacedDrawText(*stored.drawnDigits))
                               : QString()));
        list->setItem(row, prizesColumn, cell(prizesCellText(stored)));
        list->setItem(row, prizeMoneyColumn, cell(prizeMoneyCellText(stored)));
        // Only a checked winning ticket gets the coloured row and red prize texts.
        if (stored.checked() && stored.prizes.won()) {
            for (int column = 0; column < ticketColumnCount; ++column) {
                list->item(row, column)->setBackground(wonRowColour);
            }
            list->item(row, prizesColumn)->setForeground(wonTextColour);
            list->item(row, prizeMoneyColumn)->setForeground(wonTextColour);
        }
    }
    list->setUpdatesEnabled(true);
}

void TicketsWindow::showAccount() {
    // The account, like the list, counts only tickets of the shown game.
    const TicketAccount account = accountOf(m_tickets, m_game);
    const TicketsControls& c = m_controls;
    c.checkedTickets->setText(checkedTicketsText(account));
    c.spent->setText(spentText(account));
    c.fixedWon->setText(fixedWonText(account));
    c.net->setText(netText(account));
    c.chance->setText(chanceText(account));
    c.floating->setText(floatingText(account));
    // The floating-prize line appears only when at least one bet reached a floating level.
    c.floating->setVisible(account.floatingBets > 0);
}

QString ticketsMenuItemText() {
    return QStringLiteral("我的彩票");
}

void showNewWinMark(QAction& item, bool shown) {
    if (!shown) {
        item.setIcon(QIcon());
        item.setText(ticketsMenuItemText());
        return;
    }
    // A 12 by 12 transparent pixmap with a 10-pixel dot drawn at 1,1 leaves a one-pixel margin for
    // the antialiased edge.
    QPixmap dot(12, 12);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wonTextColour);
    painter.drawEllipse(1, 1, 10, 10);
    // Painting ends before the pixmap becomes an icon, so the icon gets the finished dot.
    painter.end();
    item.setIcon(QIcon(dot));
    item.setText(ticketsMenuItemText() + QStringLiteral("（有新中奖）"));
}

} // namespace velmora::tickets
