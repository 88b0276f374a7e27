/*
 * Checks the frame timer after each item and pumps non-input events once 16 ms have passed.
 */
#include "platform/paint_pump.h"

#include <QCoreApplication>

namespace velmora {

void PaintPump::afterItem() {
    if (m_sinceLastPump.elapsed() < frameMs) {
        return;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceLastPump.restart();
}

} // namespace velmora
