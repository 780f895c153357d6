#include "papers/gui/printclassset.h"
