#include "sheets/sheetreview.h"

namespace velmora {

QList<ReviewPosition> positionsToReview(const QList<PageReading> &pages)
{
    QList<ReviewPosition> review;
    for (int p = 0; p < pages.size(); ++p) {
        const PageReading &page = pages.at(p);
        if (!page.payload)
            continue;
        for (int i = 0; i < page.positions.size(); ++i) {
            const PositionReading &position = page.positions.at(i);
            if (!position.resolved &&
                (position.status == MarkStatus::Multiple || position.status == MarkStatus::Doubtful))
                review.append({p, i, position.status});
        }
    }
    return review;
}

void decidePosition(PositionReading &position, std::optional<int> meant, MarkStatus asRead)
{
    if (!meant) {
        position.status = asRead;
        position.value = 0;
        position.resolved = false;
        return;
    }
    position.status = *meant == 0 ? MarkStatus::Blank : MarkStatus::Ok;
    position.value = *meant;
    position.resolved = true;
}

} // namespace velmora
