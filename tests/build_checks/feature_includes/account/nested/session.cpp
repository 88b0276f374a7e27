// Reaches the main window by its bare name, which an include directory resolves.
#include "main_window.h"
