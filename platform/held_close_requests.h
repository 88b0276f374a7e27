#pragma once
// While a blocking call waits, the window system's input is held back, and with it the close
// requests (a window's close button, Alt+F4, the desktop's log-out) that Qt counts as input.
// This lets those close requests through: each goes to its window as an ordinary close event, so
// the window's closeEvent runs while the call still waits and can give it up.
namespace velmora {

// Moves every close request held in Qt's window-system queue onto the event queue of its window,
// unless a modal window blocks that window (Qt would drop the request then too). GUI thread only.
void forwardHeldCloseRequests();

} // namespace velmora
