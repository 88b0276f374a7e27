#pragma once
// Lets the window repaint while a long fill runs. Pumping the event loop after every single item
// costs far more than the fill itself (a list re-lays itself out on each pump), so the pump runs
// at most once per frame; user input stays queued until the fill is done, and so does input
// held during a fetch just before, which the pump would otherwise deliver mid-fill.
#include "platform/held_user_input.h"

#include <QElapsedTimer>

namespace velmora {

class PaintPump {
public:
    static constexpr qint64 frameMs = 16;

    PaintPump() { m_sinceLastPump.start(); }
    // Call after each item; pumps pending events when a frame has passed since the last pump.
    void afterItem();

private:
    QElapsedTimer m_sinceLastPump;
    const HeldUserInput m_heldInput;
};

} // namespace velmora
