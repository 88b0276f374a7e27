#pragma once
// While a blocking call waits, the member's input waits too: clicks, keys, the wheel, touch and
// pen, and text from an input method reach no control until the wait is over. They are then
// delivered in the order they came, as if they had just arrived, so a click made during a fetch
// acts on the window as it is after the fetch (or is dropped there, when a box opened by the
// fetch blocks that window). Text dragged onto a window is refused meanwhile: a drop cannot
// wait.
//
// A close request (a window's close button, Alt+F4, the desktop's log-out) is not held: it
// reaches its window at once, so the window can give up the call it waits for.
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QEvent;

namespace velmora {

// Holds the application's user input from construction to destruction, which posts what was
// held. GUI thread only. While holds are nested, the innermost one holds what arrives, and what
// an inner hold gives back is held again by the one around it.
class HeldUserInput : public QObject {
    Q_OBJECT

public:
    HeldUserInput();
    ~HeldUserInput() override;
    HeldUserInput(const HeldUserInput&) = delete;
    HeldUserInput& operator=(const HeldUserInput&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    void hold(QObject* receiver, const QEvent& event);

    std::vector<Held> m_held; // in the order they arrived
};

} // namespace velmora
