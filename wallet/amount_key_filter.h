#pragma once
// Lets only digits and "-" be typed into an edit box. Control keys (Backspace, arrows, Ctrl+V
// and the like) pass, so an amount with decimals can still be pasted.
#include <QObject>

namespace velmora {

class AmountKeyFilter : public QObject {
public:
    explicit AmountKeyFilter(QObject* parent) : QObject(parent) {}

    // True when a typed text may reach the box.
    static bool acceptsTyped(const QString& typed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace velmora
