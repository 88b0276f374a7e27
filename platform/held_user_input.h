#pragma once
// While a blocking call waits, the member's input waits too: clicks, keys, the wheel, touch and
// pen, and text from an input method reach no control until the wait is over. They are then
// delivered in the order they came, as if they had just arrived (or dropped, when a box opened
// by the fetch blocks that window). Each one acts only where it could have acted when it came:
// input aimed at a control (the control under the pointer, the focused control for keys) is
// delivered only if that control was enabled and shown then and is still the same enabled
// control there after the wait. A click on a greyed button, or on a place where a control
// appears, moves to or is replaced during the wait, is dropped. Text dragged onto a window is
// refused meanwhile: a drop cannot wait.
//
// A close request (a window's close button, Alt+F4, the desktop's log-out) is not held: it
// reaches its window at once, so the window can give up the call it waits for.
namespace velmora {

// Holds the application's user input from construction to destruction. GUI thread only. Holds
// may nest (a fetch during a long fill, a fetch while another waits): what arrives under any of
// them is delivered, in the order it came, once the outermost one ends.
class HeldUserInput {
public:
    HeldUserInput();
    ~HeldUserInput();
    HeldUserInput(const HeldUserInput&) = delete;
    HeldUserInput& operator=(const HeldUserInput&) = delete;
};

} // namespace velmora
