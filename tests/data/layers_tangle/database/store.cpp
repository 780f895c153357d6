#include "access/passwordrule.h"
