#include "database/store.h"
