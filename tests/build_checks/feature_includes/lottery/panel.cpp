// Every file of ui/main is forbidden, the controls' header too; a commented-out include is not
// an include.
#include "ui/main/main_window_controls.h"
// #include "ui/main/main_window.h"
  #  include <ui/main/../main/main_window.h>
#include "lottery/lottery_controls.h"
