/*
 * Turns a SkinDefinition into the two things Qt draws with: a palette set role by role from the
 * skin's colours, and a style sheet made by substituting %{key} placeholders in one fixed rule
 * text. skinStyleSheet puts the marker comment first, then fill replaces each placeholder with a
 * colour from css, a gradient from verticalGradient or a metric from px. The helpers keep no
 * state, so the palette and the sheet can be built separately and in any order.
 */
#include "skin/skin_style.h"

#include <QColor>
#include <QStringList>

namespace velmora::skin {

namespace {

// Alpha is passed through, so a translucent skin colour stays translucent in the palette.
QColor qcolor(const Colour& colour) {
    return QColor(colour.red, colour.green, colour.blue, colour.alpha);
}

// A colour as a style-sheet value.
QString css(const Colour& colour) {
    // Opaque colours use formatColour's #rrggbb form; others become rgba with alpha as a 0–255
    // integer, e.g. {10, 20, 30, 128} gives "rgba(10, 20, 30, 128)".
    if (colour.alpha == 255)
        return QString::fromStdString(formatColour(colour));
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red)
        .arg(colour.green)
        .arg(colour.blue)
        .arg(colour.alpha);
}

// The gradient runs from y1:0 to y2:1 of the widget's box, so the top colour is painted at the top
// edge. It is used for button, button-hover and menu-bar.
QString verticalGradient(const Colour& top, const Colour& bottom) {
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(css(top), css(bottom));
}

// For example, 3 gives "3px".
QString px(int value) {
    return QString::number(value) + QStringLiteral("px");
}

// The skin's name goes into a comment: only characters that cannot end it.
QString safeName(const std::string& name) {
    QString out;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '_' || c == '.';
        if (plain)
            out += QLatin1Char(c);
    }
    return out;
}

// Fills every rule's placeholders %{key} from the skin.
QString fill(QString sheet, const SkinDefinition& s) {
    // Most entries are plain colours. small-radius is radius minus one only above 1 (3 gives 2px,
    // while 1 and 0 stay as they are). scroll-handle-radius halves the handle's width, which is
    // scrollWidth minus the 2px margin on each side, with truncation: 12 gives 4px and 13 also
    // gives 4px. arrow-down picks the light arrow when the base colour's lightness is below 128 of
    // 255, i.e. on a dark base.
    const std::pair<const char*, QString> values[] = {
        {"window", css(s.window)},
        {"window-text", css(s.windowText)},
        {"base", css(s.base)},
        {"alternate-base", css(s.alternateBase)},
        {"text", css(s.text)},
        {"placeholder", css(s.placeholderText)},
        {"border", css(s.border)},
        {"focus", css(s.focus)},
        {"highlight", css(s.highlight)},
        {"highlighted-text", css(s.highlightedText)},
        {"accent", css(s.accent)},
        {"button", verticalGradient(s.buttonTop, s.buttonBottom)},
        {"button-hover", verticalGradient(s.buttonHoverTop, s.buttonHoverBottom)},
        {"button-pressed", css(s.buttonPressed)},
        {"button-text", css(s.buttonText)},
        {"button-border", css(s.buttonBorder)},
        {"button-disabled", css(s.buttonDisabled)},
        {"button-disabled-text", css(s.buttonDisabledText)},
        {"menu-bar", verticalGradient(s.menuBarTop, s.menuBarBottom)},
        {"menu-bar-text", css(s.menuBarText)},
        {"menu", css(s.menu)},
        {"menu-text", css(s.menuText)},
        {"menu-selected", css(s.menuSelected)},
        {"menu-selected-text", css(s.menuSelectedText)},
        {"tab", css(s.tab)},
        {"tab-selected", css(s.tabSelected)},
        {"tab-text", css(s.tabText)},
        {"tab-selected-text", css(s.tabSelectedText)},
        {"pane", css(s.pane)},
        {"scroll-track", css(s.scrollTrack)},
        {"scroll-handle", css(s.scrollHandle)},
        {"scroll-handle-hover", css(s.scrollHandleHover)},
        {"tool-tip", css(s.toolTip)},
        {"tool-tip-text", css(s.toolTipText)},
        {"radius", px(s.radius)},
        {"small-radius", px(s.radius > 1 ? s.radius - 1 : s.radius)},
        {"border-width", px(s.borderWidth)},
        {"scroll-width", px(s.scrollWidth)},
        {"scroll-handle-radius", px((s.scrollWidth - 4) / 2)},
        {"arrow-down", qcolor(s.base).lightness() < 128
                           ? QStringLiteral(":/velmora-skin/arrow-down-light.xpm")
                           : QStringLiteral(":/velmora-skin/arrow-down-dark.xpm")},
    };
    // Each pattern includes both braces, so replacing %{button} leaves %{button-hover} untouched,
    // and the table's order does not matter. A placeholder with no entry here stays in the sheet
    // literally.
    for (const auto& [key, value] : values)
        sheet.replace(QStringLiteral("%{") + QLatin1String(key) + QLatin1Char('}'), value);
    return sheet;
}

// Rules by control kind. Colours of text are mostly left to the palette, so that a control
// whose owner gave it a palette of its own keeps its colours; fonts are never set.
constexpr const char* rules = R"(
QPushButton {
    color: %{button-text};
    background: %{button};
    border: %{border-width} solid %{button-border};
    border-radius: %{radius};
    padding: 1px 4px;
}
QPushButton:hover { background: %{button-hover}; }
QPushButton:pressed, QPushButton:checked { background: %{button-pressed}; }
QPushButton:focus { border-color: %{focus}; }
QPushButton:disabled {
    color: %{button-disabled-text};
    background: %{button-disabled};
    border-color: %{border};
}
QMessageBox QPushButton, QDialogButtonBox QPushButton { min-width: 64px; padding: 4px 14px; }
QDialogButtonBox { dialogbuttonbox-buttons-have-icons: 0; }
QLineEdit {
    background: %{base};
    border: %{border-width} solid %{border};
    border-radius: %{small-radius};
    padding: 1px 4px;
    selection-background-color: %{highlight};
    selection-color: %{highlighted-text};
}
QLineEdit:hover { border-color: %{scroll-handle-hover}; }
QLineEdit:focus { border-color: %{focus}; }
QLineEdit:disabled { background: %{window}; color: %{placeholder}; }
QCheckBox { spacing: 6px; }
QComboBox {
    background: %{base};
    border: %{border-width} solid %{border};
    border-radius: %{small-radius};
    padding: 0px 6px;
    selection-background-color: %{highlight};
    selection-color: %{highlighted-text};
}
QComboBox:hover, QComboBox:focus { border-color: %{focus}; }
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 18px;
    border: none;
    border-left: 1px solid %{border};
    background: %{menu-bar};
}
QComboBox::down-arrow { image: url(%{arrow-down}); width: 9px; height: 5px; }
QComboBox::down-arrow:on { top: 1px; }
QComboBox QAbstractItemView {
    background: %{base};
    border: %{border-width} solid %{border};
    selection-background-color: %{highlight};
    selection-color: %{highlighted-text};
    outline: 0px;
}
QListWidget, QListView {
    background: %{base};
    border: %{border-width} solid %{border};
    border-radius: %{small-radius};
    outline: 0px;
}
QListView::item:hover { background: %{menu-selected}; color: %{menu-selected-text}; }
QListView::item:selected { background: %{highlight}; color: %{highlighted-text}; }
QTabWidget::pane {
    background: %{pane};
    border: %{border-width} solid %{border};
    border-radius: %{radius};
    top: -1px;
}
QTabBar::tab {
    color: %{tab-text};
    background: %{tab};
    border: %{border-width} solid %{border};
    border-bottom: none;
    border-top-left-radius: %{radius};
    border-top-right-radius: %{radius};
    padding: 5px 14px;
    margin-right: 2px;
}
QTabBar::tab:hover:!selected { background: %{menu-selected}; color: %{menu-selected-text}; }
QTabBar::tab:selected {
    color: %{tab-selected-text};
    background: %{tab-selected};
    border-top: 2px solid %{accent};
}
QMenuBar {
    color: %{menu-bar-text};
    background: %{menu-bar};
    border-bottom: 1px solid %{border};
}
QMenuBar::item { background: transparent; padding: 4px 10px; }
QMenuBar::item:selected, QMenuBar::item:pressed {
    color: %{menu-selected-text};
    background: %{menu-selected};
}
QMenu {
    color: %{menu-text};
    background: %{menu};
    border: 1px solid %{border};
    padding: 4px 0px;
}
QMenu::item { padding: 5px 28px 5px 18px; border-left: 3px solid transparent; }
QMenu::item:selected {
    color: %{menu-selected-text};
    background: %{menu-selected};
    border-left: 3px solid %{accent};
}
QMenu::item:disabled { color: %{placeholder}; }
QMenu::separator { height: 1px; background: %{border}; margin: 4px 8px; }
QScrollBar:vertical {
    background: %{scroll-track};
    width: %{scroll-width};
    margin: 0px;
    border: none;
}
QScrollBar:horizontal {
    background: %{scroll-track};
    height: %{scroll-width};
    margin: 0px;
    border: none;
}
QScrollBar::handle:vertical {
    background: %{scroll-handle};
    min-height: 24px;
    margin: 2px;
    border-radius: %{scroll-handle-radius};
}
QScrollBar::handle:horizontal {
    background: %{scroll-handle};
    min-width: 24px;
    margin: 2px;
    border-radius: %{scroll-handle-radius};
}
QScrollBar::handle:hover { background: %{scroll-handle-hover}; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QToolTip {
    color: %{tool-tip-text};
    background: %{tool-tip};
    border: 1px solid %{border};
    padding: 3px;
}
)";

} // namespace

QString skinSheetMarker(const SkinDefinition& skin) {
    return QStringLiteral("/* velmora-skin: %1 */").arg(safeName(skin.name));
}

// The rule text is pure ASCII, so reading it as Latin-1 is exact. Because the raw string begins
// with a newline, the marker sits alone on the first line.
QString skinStyleSheet(const SkinDefinition& skin) {
    return skinSheetMarker(skin) + fill(QString::fromLatin1(rules), skin);
}

// The palette starts from a default QPalette. Each two-argument setColor below sets that role in
// every colour group.
QPalette skinPalette(const SkinDefinition& s) {
    QPalette palette;
    const QColor window = qcolor(s.window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, qcolor(s.windowText));
    palette.setColor(QPalette::Base, qcolor(s.base));
    palette.setColor(QPalette::AlternateBase, qcolor(s.alternateBase));
    palette.setColor(QPalette::Text, qcolor(s.text));
    palette.setColor(QPalette::PlaceholderText, qcolor(s.placeholderText));
    // Plain buttons of the base style (tool buttons, headers) take the calm tab colour; push
    // buttons get the skin's gradient from the sheet.
    palette.setColor(QPalette::Button, qcolor(s.tab));
    // ButtonText follows windowText to pair with the tab colour used for Button. Push buttons take
    // their text colour from the sheet instead.
    palette.setColor(QPalette::ButtonText, qcolor(s.windowText));
    palette.setColor(QPalette::Highlight, qcolor(s.highlight));
    palette.setColor(QPalette::HighlightedText, qcolor(s.highlightedText));
    // Links use the focus colour and visited links use the accent colour.
    palette.setColor(QPalette::Link, qcolor(s.focus));
    palette.setColor(QPalette::LinkVisited, qcolor(s.accent));
    palette.setColor(QPalette::ToolTipBase, qcolor(s.toolTip));
    palette.setColor(QPalette::ToolTipText, qcolor(s.toolTipText));
    // lighter and darker scale the HSV value. With the default window grey of 240, lighter(115)
    // exceeds 255 and is capped, which gives white. lighter(105) gives 252.
    palette.setColor(QPalette::Light, window.lighter(115));
    palette.setColor(QPalette::Midlight, window.lighter(105));
    palette.setColor(QPalette::Mid, qcolor(s.border));
    // For the default border of 160, darker(130) gives 123 and darker(200) gives 80.
    palette.setColor(QPalette::Dark, qcolor(s.border).darker(130));
    palette.setColor(QPalette::Shadow, qcolor(s.border).darker(200));
    // These Disabled-group colours must come after the all-group calls above. Set earlier, those
    // calls would overwrite them.
    const QColor disabledText = qcolor(s.placeholderText);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace velmora::skin
