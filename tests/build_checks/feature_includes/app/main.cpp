// The entry puts the program together: it may include the main window.
#include "ui/main/main_window.h"
