#pragma once
// The window where the program is put together; its own files may include each other.
#include "ui/main/main_window_controls.h"
