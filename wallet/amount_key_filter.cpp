/*
 * Filters key presses for an edit box. eventFilter swallows any key press without Ctrl or Meta
 * whose text holds a character other than a digit, '-' or a control character, and passes every
 * other event on. acceptsTyped does the character check. Empty text passes, so keys that type
 * nothing still reach the box.
 */
#include "wallet/amount_key_filter.h"

#include <QKeyEvent>

namespace velmora {

bool AmountKeyFilter::acceptsTyped(const QString& typed) {
    for (const QChar c : typed) {
        // Control characters come with shortcuts and editing keys, which the box handles itself.
        if (c.category() == QChar::Other_Control) {
            // Example: "5" and "-" pass, while "." and "a" are refused, so decimals can only
            // arrive by paste.
            continue;
        }
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))) {
            return false;
        }
    }
    return true;
}

bool AmountKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any key held with Ctrl or Meta passes whatever its text.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        if (!shortcut && !acceptsTyped(key->text())) {
            // Returning true consumes the key press, so the box never sees it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
