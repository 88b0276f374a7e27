// A header of this folder that shares a name with one of ui/main resolves beside this file.
#include "window_geometry.h"
#include "record/window_geometry.h"
