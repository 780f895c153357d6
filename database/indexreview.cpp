#include "database/indexreview.h"

#include "database/qdbformat.h"

#include <QHash>

namespace velmora {

IndexReview reviewIndex(const PositionTable &index, qint64 fileSize)
{
    IndexReview review;
    review.index = index;
    QHash<qint32, int> slotOfPosition;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const qint32 position = index[slot];
        if (position == 0)
            continue;
        if (position < 0) {
            review.index[slot] = 0;
            review.problems.append({slot, position, EntryFault::Negative});
            continue;
        }
        ++review.occupied;
        if (position < qdb::kFirstRecordPos) {
            review.problems.append({slot, position, EntryFault::BeforeFirstRecord});
        } else if (qint64(position) - 1 + qdb::kInfoSize > fileSize) {
            review.problems.append({slot, position, EntryFault::BeyondEnd});
        } else if (const auto other = slotOfPosition.constFind(position); other != slotOfPosition.cend()) {
            review.problems.append({slot, position, EntryFault::Shared, *other});
        } else {
            slotOfPosition.insert(position, slot);
        }
    }
    return review;
}

QString describeEntryProblem(const EntryProblem &problem, qint64 fileSize)
{
    const int number = problem.slot + 1;
    switch (problem.fault) {
    case EntryFault::Negative:
        return QStringLiteral("question %1 has the negative position %2").arg(number).arg(problem.position);
    case EntryFault::BeforeFirstRecord:
        return QStringLiteral("the record of question %1 at position %2 lies before byte %3")
            .arg(number)
            .arg(problem.position)
            .arg(qdb::kFirstRecordPos);
    case EntryFault::BeyondEnd:
        return QStringLiteral("the record of question %1 at position %2 lies beyond the end of the file (%3 bytes)")
            .arg(number)
            .arg(problem.position)
            .arg(fileSize);
    case EntryFault::Shared:
        return QStringLiteral("questions %1 and %2 share the record at position %3")
            .arg(problem.sharedWith + 1)
            .arg(number)
            .arg(problem.position);
    }
    return {};
}

} // namespace velmora
