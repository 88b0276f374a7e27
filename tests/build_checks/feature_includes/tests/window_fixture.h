#pragma once
// Tests drive the whole window.
#include "ui/main/main_window.h"
