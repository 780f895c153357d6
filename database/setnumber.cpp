#include "database/setnumber.h"

namespace velmora {

namespace {

bool isUsable(qint16 number)
{
    return number >= 1;
}

} // namespace

Status checkNewSetNumber(qint16 number)
{
    return isUsable(number) ? Status::ok() : Status::error(kSetNumberTooSmall);
}

bool hasFixedNumber(const AppState &state)
{
    return !state.hasStatus(STAT_ADMIN) && (state.recHeader.lngTestOptions & OPT_FIXEDNUM) != 0;
}

Status checkFixedNumber(qint16 number)
{
    if (isUsable(number))
        return Status::ok();
    return Status::error(
        QStringLiteral("The set number of questions of this test (%1) is invalid, so new papers cannot be printed "
                       "with the Proctor password. Please ask the test's author.")
            .arg(number));
}

} // namespace velmora
