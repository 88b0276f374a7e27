// Shared pieces lie below the main window: not even a path relative to this file reaches it,
// nor a file of it that does not exist (yet).
#include "ui/common/html_view.h"
#include "../main/main_window_texts.h"
#include "ui\main\window_geometry.h"
