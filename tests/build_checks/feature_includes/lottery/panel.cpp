// The controls' header and a commented-out include are allowed; the spelling below is not.
#include "ui/main/main_window_controls.h"
// #include "ui/main/main_window.h"
  #  include <ui/main/../main/main_window.h>
