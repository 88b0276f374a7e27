#pragma once
// The arithmetic that lays out the login window for each mode and centres it vertically.
// "Window" sizes include the frame; "client" sizes are the area inside it.
namespace velmora::account_layout {

// Gap between the password row and the check-box row, and between that row and the button.
inline constexpr int rowGap = 8;
// Gap between the confirmation row and the button in change-password mode.
inline constexpr int changeModeGap = 16;
// The footer sits this far below the top of the confirm button.
inline constexpr int footerOffset = 80;
// The client area ends this far above the footer's bottom edge.
inline constexpr int footerOverlap = 2;

inline int belowRow(int rowTop, int rowHeight, int gap) {
    return rowTop + rowHeight + gap;
}

struct WindowFit {
    int windowHeight;
    int clientHeight;
    int windowTop;
};

// The window is sized so that its client area ends `footerOverlap` pixels above the footer's
// bottom, keeping its current frame, and centred on the screen with integer halves.
inline WindowFit fitToFooter(int footerTop, int footerHeight, int windowHeight, int clientHeight,
                             int screenHeight) {
    const int frame = windowHeight - clientHeight;
    const int newWindowHeight = footerTop + footerHeight + frame - footerOverlap;
    return {newWindowHeight, newWindowHeight - frame, screenHeight / 2 - newWindowHeight / 2};
}

} // namespace velmora::account_layout
