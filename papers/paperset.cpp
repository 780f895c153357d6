#include "papers/paperset.h"

#include "papers/layout.h"
#include "database/setnumber.h"

namespace velmora {

OfferedCount offeredCount(const AppState &state)
{
    if (state.hasStatus(STAT_ADMIN))
        return {state.recHeader.nLastPrintNum, false};
    if (hasFixedNumber(state))
        return {state.recHeader.nSetNumQues, true};
    return {};
}

Status resolvePaperSet(AppState &state, const PaperSetRequest &request, PaperSet &set)
{
    const TestHeader &header = state.recHeader;
    PaperSet resolved;
    qint16 count = 0;
    if (request.reprint) {
        count = request.reprint->count;
    } else {
        count = request.count;
        if (hasFixedNumber(state)) {
            if (Status fixed = checkFixedNumber(header.nSetNumQues); !fixed)
                return fixed;
            count = header.nSetNumQues;
        } else if (count < 1) {
            return Status::error(kInvalidPrintNumMessage);
        }
        if (request.copies < 1 || request.copies > kFreshSeedRange)
            return Status::error(kInvalidCopiesMessage);
        resolved.lastCount = count;
    }
    if (count > header.nQuesCount) {
        resolved.lowered = true;
        count = header.nQuesCount;
    }

    if (request.reprint) {
        resolved.papers = {Serial{request.reprint->seed, count}};
    } else {
        const QList<qint16> seeds = request.drawnSeed && request.copies == 1 ? QList<qint16>{*request.drawnSeed}
                                                                             : freshSeeds(state.rng, request.copies);
        for (const qint16 seed : seeds)
            resolved.papers.append(Serial{seed, count});
    }
    set = std::move(resolved);
    return Status::ok();
}

QString storeLastCount(AppState &state, const PaperSet &set)
{
    if (!set.lastCount)
        return {};
    state.recHeader.nLastPrintNum = *set.lastCount;
    return state.isReadOnly() ? lastCountNotStoredMessage(state) : QString();
}

} // namespace velmora
