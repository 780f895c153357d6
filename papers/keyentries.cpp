#include "papers/keyentries.h"

#include "database/store.h"
#include "papers/answerkey.h"
#include "papers/recordingsurface.h"
#include "papers/serial.h"

namespace velmora {

namespace {

QString letterOf(gift::Kind kind, qint32 flags, qint16 correctChoice)
{
    switch (kind) {
    case gift::Kind::MultipleChoice:
        return correctChoice >= 1 && correctChoice <= 4 ? QString(QChar(u'A' + correctChoice - 1)) : QString();
    case gift::Kind::TrueFalse:
        return (flags & QUES_TRUE) ? QStringLiteral("A") : QStringLiteral("B");
    case gift::Kind::WriteIn:
        break;
    }
    return {};
}

} // namespace

Status buildKeyEntries(AppState &state, qint16 seed, qint16 count, QList<KeyEntry> &entries)
{
    // The key rows are not shown here, so any measure serves for wrapping them.
    const RecordingSurface measure;
    AnswerKey key;
    if (Status status = buildAnswerKey(state, seed, count, measure, key); !status)
        return status;
    QList<KeyEntry> built;
    for (int k = 1; k <= key.count(); ++k) {
        KeyEntry entry;
        entry.position = k;
        entry.number = key.nQuesPicked[k];
        const qint32 flags = key.lngPickedFlags[k];
        entry.kind = gift::kindOf(flags);
        entry.letter = letterOf(entry.kind, flags, key.nCorrectChoice[k]);
        if (Status status = readSlot(state, entry.number - 1); !status)
            return status;
        if (entry.kind == gift::Kind::WriteIn)
            entry.answer = state.recQuestion.strAnswer;
        entry.reference = state.recQuestion.strReference;
        built.append(entry);
    }
    entries = built;
    return Status::ok();
}

Status parseScoringSerial(const AppState &state, const QString &text, qint16 &seed, qint16 &count)
{
    if (!ParseSerial(text, seed, count))
        return Status::error(kInvalidSerialMessage);
    if (count > state.recHeader.nQuesCount)
        return Status::error(kScoreCountTooHigh);
    return Status::ok();
}

} // namespace velmora
