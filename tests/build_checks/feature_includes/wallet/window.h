#pragma once
#include "../ui/main/main_window.h"
