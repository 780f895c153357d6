#include "sheets/gradingresults.h"

#include <algorithm>

namespace velmora {

bool ScanResults::needsReview() const
{
    if (!unread.isEmpty())
        return true;
    return std::any_of(sheets.cbegin(), sheets.cend(),
                       [](const GradedSheet &sheet) { return !sheet.review.isEmpty(); });
}

QString statusName(MarkStatus status)
{
    switch (status) {
    case MarkStatus::Ok:
        return QStringLiteral("ok");
    case MarkStatus::Blank:
        return QStringLiteral("blank");
    case MarkStatus::Multiple:
        return QStringLiteral("multiple");
    case MarkStatus::Doubtful:
        break;
    }
    return QStringLiteral("doubtful");
}

} // namespace velmora
