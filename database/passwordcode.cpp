#include "database/passwordcode.h"

#include <cmath>

namespace velmora {

int passwordLengthFromCode(qint16 code)
{
    // Halves round to the even integer (default rounding mode of nearbyint).
    return int(std::nearbyint(double(code) / kPasswordCodeBase - kPasswordCodeBase));
}

} // namespace velmora
