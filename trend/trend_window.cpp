/*
 * Keeps the main window's draws and charts them as a trend table. setDraws and setGame only store
 * their input and mark the chart stale. chartDraws then rebuilds the table, oldest-first draws
 * followed by omissions, either at once when the window is visible or on its next show. Every
 * check box feeds applyOptions, which hands the chart options built from all the boxes. The two
 * buttons export the chart's current table through a save dialog and a whole-file write: as a PNG
 * of the whole chart, or as CSV with the chart's statistics. Closing only hides the window, so its
 * draws and settings stay.
 */
#include "trend/trend_window.h"

#include "net/qt_text.h"
#include "platform/whole_file_save.h"
#include "trend/trend_chart.h"
#include "trend/trend_csv.h"
#include "ui/common/design_fonts.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

// The window's starting height in pixels. Only the width follows the chart, and both sizes are cut
// to the screen's available area.
constexpr int designedHeight = 680;

// Every box it makes starts checked. applyOptions reads the boxes only when one of them is
// toggled.
QCheckBox* optionBox(const QString& name, const QString& text, QWidget& parent) {
    auto* box = new QCheckBox(text, &parent);
    box->setObjectName(name);
    box->setFont(songFont(12));
    box->setChecked(true);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

QPushButton* actionButton(const QString& name, const QString& text, QWidget& parent) {
    auto* button = new QPushButton(text, &parent);
    button->setObjectName(name);
    button->setFont(songFont(12));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The selectors match the object names set in the constructor and in createControls, so a changed
// name drops that styling without any error.
const QString windowStyle = QStringLiteral(R"(
QWidget#号码走势窗口 { background: #f4f7fb; }
QLabel#走势说明标签 { color: #1f4e8c; }
QPushButton { padding: 3px 14px; }
)");

} // namespace

// Builds the controls at once but stays hidden. Draws arrive later through setDraws and are
// charted on the first show.
TrendWindow::TrendWindow(QWidget& owner, const AppEnvironment& environment, Dialogs& dialogs)
    : QWidget(&owner, Qt::Window), m_environment(environment), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("号码走势窗口"));
    setStyleSheet(windowStyle);
    createControls();
    // The skin the main window attached covers every window of the program; attaching it again
    // would only restyle them all once more.
    hide();
}

void TrendWindow::createControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(10);
    layout->addLayout(bar);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("走势说明标签"));
    m_summary->setFont(heiFont(14, true));
    bar->addWidget(m_summary);
    bar->addSpacing(12);
    m_showOmissions =
        optionBox(QStringLiteral("显示遗漏选择框"), QStringLiteral("显示遗漏"), *this);
    m_showLines = optionBox(QStringLiteral("显示折线选择框"), QStringLiteral("显示折线"), *this);
    bar->addWidget(m_showOmissions);
    bar->addWidget(m_showLines);
    bar->addSpacing(12);
    // One box per position, captioned 第1位 to 第7位 for positions 0 to 6. The array index is the
    // position that applyOptions reads back.
    for (int position = 0; position < trendPositions; ++position) {
        const QString text = QStringLiteral("第%1位").arg(position + 1);
        QCheckBox* box = optionBox(text + QStringLiteral("选择框"), text, *this);
        m_positionBoxes[static_cast<std::size_t>(position)] = box;
        bar->addWidget(box);
    }
    bar->addStretch(1);
    m_exportPicture =
        actionButton(QStringLiteral("导出图片按钮"), QStringLiteral("导出图片"), *this);
    m_exportTable = actionButton(QStringLiteral("导出表格按钮"), QStringLiteral("导出表格"), *this);
    bar->addWidget(m_exportPicture);
    bar->addWidget(m_exportTable);

    m_chart = new TrendChart(this);
    layout->addWidget(m_chart, 1);

    // Every box, option or position, runs the same handler, which rebuilds all the options from
    // the state of every box rather than from the one toggled.
    for (QCheckBox* box : {m_showOmissions, m_showLines}) {
        connect(box, &QCheckBox::toggled, this, &TrendWindow::applyOptions);
    }
    for (QCheckBox* box : m_positionBoxes) {
        connect(box, &QCheckBox::toggled, this, &TrendWindow::applyOptions);
    }
    connect(m_exportPicture, &QPushButton::clicked, this, &TrendWindow::exportPicture);
    connect(m_exportTable, &QPushButton::clicked, this, &TrendWindow::exportTable);

    // The chart's preferred width plus the layout's side margins of 6 and 6. A chart preferring
    // 900 px gives 912, and that is then cut to the screen's available width.
    int width = m_chart->preferredWidth() + layout->contentsMargins().left() +
                layout->contentsMargins().right();
    int height = designedHeight;
    // When the window has no screen yet, width and height go unclamped.
    if (const QScreen* screen = this->screen()) {
        width = std::min(width, screen->availableGeometry().width());
        height = std::min(height, screen->availableGeometry().height());
    }
    resize(width, height);
}

// The current game's chart is five columns wider: the window grows to show it whole, as far as
// the screen allows, and never shrinks a width the member chose.
void TrendWindow::widenToChart() {
    const QMargins margins = layout()->contentsMargins();
    int width = m_chart->preferredWidth() + margins.left() + margins.right();
    if (const QScreen* screen = this->screen()) {
        width = std::min(width, screen->availableGeometry().width());
    }
    // Going back from the current game to one of ten columns keeps the wider window, because this
    // branch only grows it.
    if (width > this->width()) {
        resize(width, height());
    }
}

void TrendWindow::setGame(protocol::Game game) {
    // Setting the same game again neither marks the chart stale nor redraws it.
    if (game == m_game) {
        return;
    }
    m_game = game;
    m_stale = true;
    // A hidden window only marks itself stale. showEvent then charts it, so several changes made
    // while hidden cost one rebuild.
    if (isVisible()) {
        chartDraws();
    }
}

void TrendWindow::setProductName(const Text& productName) {
    setWindowTitle(toQString(productName) + QStringLiteral("_号码走势"));
}

void TrendWindow::setDraws(const std::vector<Text>& periods, const std::vector<Text>& digits) {
    // Copies are kept because the table is rebuilt from them later, on a show or a game change.
    m_periods = periods;
    m_digits = digits;
    m_stale = true;
    if (isVisible()) {
        chartDraws();
    }
}

void TrendWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window. They
    // leave the chart and its scroll position alone, and only a show the program asks for
    // refreshes the chart and jumps to the newest draw.
    if (event->spontaneous()) {
        return;
    }
    if (m_stale) {
        chartDraws();
    }
    // Every opening starts at the newest draw, where the member looks first.
    m_chart->scrollToNewest();
}

void TrendWindow::closeEvent(QCloseEvent* event) {
    // The close is ignored, so the widget and its draws stay alive and a later show() finds them
    // as they were.
    event->ignore();
    hide();
}

void TrendWindow::chartDraws() {
    // Cleared before the rebuild. setDraws and setGame set it again for any later change.
    m_stale = false;
    // Draws that cannot be read for m_game are dropped by chronologicalDraws before the omissions
    // are counted, so rowCount can be below m_periods.size().
    m_chart->setTable(buildTrendTable(chronologicalDraws(m_periods, m_digits, m_game), m_game));
    // Widened only after the table is set, since the chart's preferred width depends on the game's
    // columns: five more for the current game.
    widenToChart();
    m_chart->scrollToNewest();
    showSummary();
}

void TrendWindow::showSummary() {
    const TrendTable& table = m_chart->table();
    // With no chartable draw, the label shows just the title 号码走势 instead of a period range.
    if (table.rowCount() == 0) {
        m_summary->setText(QStringLiteral("号码走势"));
        return;
    }
    // Draws are held oldest first, so front() and back() give the range. For example, 120 draws
    // from period 001 to 120 read 第001期至第120期 共120期.
    m_summary->setText(
        QStringLiteral("第%1期至第%2期 共%3期")
            .arg(toQString(table.draws.front().period), toQString(table.draws.back().period))
            .arg(table.rowCount()));
}

void TrendWindow::applyOptions() {
    TrendOptions options;
    options.showOmissions = m_showOmissions->isChecked();
    options.showLines = m_showLines->isChecked();
    for (int position = 0; position < trendPositions; ++position) {
        options.positions.set(static_cast<std::size_t>(position),
                              m_positionBoxes[static_cast<std::size_t>(position)]->isChecked());
    }
    if (options.positions.none()) {
        // A chart of no position shows nothing: the last position shown stays.
        if (auto* box = qobject_cast<QCheckBox*>(sender())) {
            const QSignalBlocker blocker(box);
            box->setChecked(true);
        }
        return;
    }
    m_chart->setOptions(options);
}

QString TrendWindow::suggestedPath(const QString& suffix) const {
    const TrendTable& table = m_chart->table();
    // With no draws, the file name is built from empty periods. Either way, the name is joined to
    // the environment's documents folder.
    const std::string name =
        table.rowCount() > 0
            ? trendFileName(table.draws.front().period, table.draws.back().period,
                            suffix.toStdString())
            : trendFileName({}, {}, suffix.toStdString());
    return QDir(m_environment.documentsFolder).filePath(QString::fromStdString(name));
}

void TrendWindow::exportPicture() {
    const QString path = m_dialogs.chooseSaveFile(QStringLiteral("导出走势图片"),
                                                  suggestedPath(QStringLiteral(".png")),
                                                  QStringLiteral("PNG 图片 (*.png)"));
    if (path.isEmpty()) {
        return;
    }
    // Encoded in memory first, so a failing disk never stops the encoder half-way; then saved
    // whole: a failed write leaves no truncated picture, and an earlier file stays as it was.
    QByteArray png;
    QBuffer buffer(&png);
    QImageWriter writer(&buffer, "png");
    // An image that cannot be encoded stops here with the writer's reason, before any file is
    // touched.
    if (!buffer.open(QIODevice::WriteOnly) || !writer.write(m_chart->renderWhole())) {
        m_dialogs.stop(QStringLiteral("导出失败"),
                       QStringLiteral("图片没有保存：") + writer.errorString());
        return;
    }
    const WriteFailure failure = saveWholeFile(
        path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    if (failure != WriteFailure::none) {
        m_dialogs.stop(QStringLiteral("导出失败"),
                       QStringLiteral("图片没有保存：%1。")
                           .arg(QString::fromStdString(writeFailureReason(failure))));
    }
}

void TrendWindow::exportTable() {
    const QString path = m_dialogs.chooseSaveFile(QStringLiteral("导出走势表格"),
                                                  suggestedPath(QStringLiteral(".csv")),
                                                  QStringLiteral("CSV 表格 (*.csv)"));
    // Nothing is written when the dialog gives back no path.
    if (path.isEmpty()) {
        return;
    }
    // Built from the chart's table and statistics, not from m_periods, so the file holds only the
    // draws the chart could read.
    const std::string csv = trendCsv(m_chart->table(), m_chart->statistics());
    if (const WriteFailure failure = saveWholeFile(path, csv); failure != WriteFailure::none) {
        m_dialogs.stop(QStringLiteral("导出失败"),
                       QStringLiteral("表格没有保存：%1。")
                           .arg(QString::fromStdString(writeFailureReason(failure))));
    }
}

} // namespace velmora
