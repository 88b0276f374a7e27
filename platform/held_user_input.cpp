#include "platform/held_user_input.h"

#include "platform/posted_events.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

namespace {

enum class Handling {
    deliver,
    hold,
    claimShortcut, // a key offered to the shortcuts: none fires now, the key itself is held
    refuse,
};

Handling handlingOf(const QObject& receiver, const QEvent& event) {
    // The window system hands input to a window, which passes it on to its controls; held at
    // the window, it reaches no control. Events a control sends itself are left alone.
    const bool fromTheWindowSystem = receiver.isWindowType() || event.spontaneous();
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TabletEnterProximity:
    case QEvent::TabletLeaveProximity:
    case QEvent::NativeGesture:
        return fromTheWindowSystem ? Handling::hold : Handling::deliver;
    case QEvent::ShortcutOverride:
        return fromTheWindowSystem ? Handling::claimShortcut : Handling::deliver;
    case QEvent::InputMethod:
        // Text an input method composed from held keys goes straight to the focused control.
        return Handling::hold;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return receiver.isWindowType() ? Handling::refuse : Handling::deliver;
    default:
        return Handling::deliver;
    }
}

// A held event as it is delivered later. A key is delivered as one the program sends itself:
// on its way to the focused control it is then offered to the shortcuts first, as a key from the
// window system is when it arrives.
std::unique_ptr<QEvent> replayOf(const QEvent& event) {
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) {
        return std::unique_ptr<QEvent>(event.clone());
    }
    const auto& key = static_cast<const QKeyEvent&>(event);
    auto replay = std::make_unique<QKeyEvent>(key.type(), key.key(), key.modifiers(),
                                              key.nativeScanCode(), key.nativeVirtualKey(),
                                              key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                                              static_cast<quint16>(key.count()), key.device());
    replay->setTimestamp(key.timestamp());
    return replay;
}

// Only where the pointer ended up matters for a move that another move follows at once.
bool sameMoveGesture(const QEvent& earlier, const QEvent& later) {
    if (earlier.type() != QEvent::MouseMove || later.type() != QEvent::MouseMove) {
        return false;
    }
    const auto& first = static_cast<const QMouseEvent&>(earlier);
    const auto& second = static_cast<const QMouseEvent&>(later);
    return first.buttons() == second.buttons() && first.modifiers() == second.modifiers();
}

// A window closed while the input waited takes no more of it, as the window system would give
// it none.
bool stillShown(const QObject& receiver) {
    if (receiver.isWindowType()) {
        return static_cast<const QWindow&>(receiver).isVisible();
    }
    if (receiver.isWidgetType()) {
        return static_cast<const QWidget&>(receiver).isVisible();
    }
    return true;
}

// The top-level widget a window of the window system shows.
QWidget* widgetOfWindow(const QObject& window) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == &window) {
            return widget;
        }
    }
    return nullptr;
}

// Where a pointer event happened, in the receiver's coordinates; nothing for an event without
// a place (a leave, a touch without points).
std::optional<QPoint> placeOf(const QEvent& event) {
    if (event.isPointerEvent()) {
        const auto& pointer = static_cast<const QPointerEvent&>(event);
        if (pointer.pointCount() > 0) {
            return pointer.points().front().position().toPoint();
        }
        return std::nullopt;
    }
    if (event.type() == QEvent::ContextMenu) {
        return static_cast<const QContextMenuEvent&>(event).pos();
    }
    return std::nullopt;
}

bool isKeyInput(const QEvent& event) {
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease ||
           event.type() == QEvent::InputMethod;
}

// The control an input event is aimed at now: the focused control for keys, the control under
// the place of a pointer event. Nothing when the event names no control (a leave).
std::optional<QWidget*> controlAimedAt(const QObject& receiver, const QEvent& event) {
    QWidget* base = receiver.isWindowType()
                        ? widgetOfWindow(receiver)
                        : (receiver.isWidgetType()
                               ? const_cast<QWidget*>(static_cast<const QWidget*>(&receiver))
                               : nullptr);
    if (isKeyInput(event)) {
        // Without a focused control, a key goes to the window (its shortcuts).
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus : base;
    }
    const auto place = placeOf(event);
    if (!place) {
        return std::nullopt;
    }
    if (base == nullptr) {
        return nullptr;
    }
    QWidget* child = base->childAt(*place);
    return child != nullptr ? child : base;
}

bool canAct(const QWidget* control) {
    return control != nullptr && control->isEnabled() && control->isVisible();
}

// The application's event filter while input is held.
class InputHolder : public QObject {
public:
    InputHolder() { QCoreApplication::instance()->installEventFilter(this); }

    // Stops holding and posts what was held, in its order.
    void deliverAll() {
        QCoreApplication::instance()->removeEventFilter(this);
        for (Held& held : m_held) {
            if (held.receiver != nullptr && stillShown(*held.receiver) && stillAimedRight(held)) {
                QCoreApplication::postEvent(held.receiver, held.event.release());
            }
        }
        m_held.clear();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // Every event passes here, those a worker posts (the wait's own quit) included.
        receivePostedEvent(event);
        switch (handlingOf(*receiver, *event)) {
        case Handling::deliver:
            return false;
        case Handling::hold:
            hold(receiver, *event);
            event->accept();
            return true;
        case Handling::claimShortcut:
            // Claimed as the focused control would claim it, so the key comes as a key press.
            event->accept();
            return true;
        case Handling::refuse:
            static_cast<QDropEvent*>(event)->setDropAction(Qt::IgnoreAction);
            event->ignore();
            return true;
        }
        return false;
    }

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
        bool aimed = false;        // the event named a control when it came
        QPointer<QWidget> control; // that control, which could act then
    };

    // Input aimed at a control that could not act when it came (greyed, hidden) is dropped:
    // after the wait it would reach whatever stands there then, in its state then.
    void hold(QObject* receiver, const QEvent& event) {
        const std::optional<QWidget*> aimedAt = controlAimedAt(*receiver, event);
        if (aimedAt && !canAct(*aimedAt)) {
            return;
        }
        if (!m_held.empty() && m_held.back().receiver == receiver &&
            sameMoveGesture(*m_held.back().event, event)) {
            m_held.back().event = replayOf(event);
            m_held.back().control = aimedAt.value_or(nullptr);
            return;
        }
        m_held.push_back({receiver, replayOf(event), aimedAt.has_value(), aimedAt.value_or(nullptr)});
    }

    // The control the event was aimed at still stands where it did, the same one, and can act.
    static bool stillAimedRight(const Held& held) {
        if (!held.aimed) {
            return true;
        }
        const std::optional<QWidget*> aimedNow = controlAimedAt(*held.receiver, *held.event);
        return held.control != nullptr && aimedNow && *aimedNow == held.control.data() &&
               canAct(held.control);
    }

    std::vector<Held> m_held; // in the order they arrived
};

// The holds alive now and the filter they share. GUI thread only.
struct Holding {
    int depth = 0;
    std::unique_ptr<InputHolder> holder;
};

Holding& holding() {
    static Holding current;
    return current;
}

} // namespace

HeldUserInput::HeldUserInput() {
    Holding& current = holding();
    if (current.depth++ == 0 && QCoreApplication::instance() != nullptr) {
        current.holder = std::make_unique<InputHolder>();
    }
}

HeldUserInput::~HeldUserInput() {
    Holding& current = holding();
    if (--current.depth == 0 && current.holder != nullptr) {
        const std::unique_ptr<InputHolder> holder = std::move(current.holder);
        holder->deliverAll();
    }
}

} // namespace velmora
