#pragma once
// A developer hook for pictures of the running program. With VELMORA_SCREENSHOT set to a PNG
// path, the program answers its own message boxes (No, Cancel), clicks through the intro,
// presses 推荐号码 once the past draws are in, saves a picture of the main window to that
// path and quits. With VELMORA_SCREENSHOT_STAGE=intro as well, it takes the picture as the
// window opens, with the intro showing. Without VELMORA_SCREENSHOT nothing changes.
#include "platform/dialogs.h"

#include <memory>

namespace velmora {

class MainWindow;

// Boxes that only record, when the hook is on; null otherwise.
std::unique_ptr<Dialogs> screenshotDialogs();
// Starts driving the window when the hook is on.
void attachScreenshotDriver(MainWindow& window);

} // namespace velmora
