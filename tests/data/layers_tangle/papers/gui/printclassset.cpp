#include "sheets/gui/sheetcommands.h"
