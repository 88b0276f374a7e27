#pragma once
// Windows that show what the main window's first frame shows, and less, built without the
// controls that lie under the tutorial overlay: what the first paint would cost if nothing but
// the first frame were built before it.
#include <QMainWindow>

#include <memory>
#include <string_view>

namespace velmora::bench {

// "text": a bare window with one menu of plain text, the least a window with text pays (its first
// font). "floor": the main window's first frame alone: the faces and the skin, the menu bar with
// its menus and the game choice, the footer, and the overlay with its first page. "floor-picture":
// the same without the page.
inline constexpr std::string_view floorKinds[] = {"text", "floor", "floor-picture"};

std::unique_ptr<QMainWindow> firstFrameWindow(std::string_view kind);

} // namespace velmora::bench
