#include "database/store.h"

#include "database/cp1252.h"
#include "database/fileaccess.h"
#include "database/fileregions.h"
#include "database/freshread.h"
#include "database/qdbformat.h"
#include "database/scramble.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace velmora {

namespace {

using qdb::kInfoLenBase;
constexpr int kMax16 = std::numeric_limits<qint16>::max();

enum TextIndex { Answer, Distract1, Distract2, Distract3, Reference, Question, TextCount };

// The texts a record carries, in file order.
QList<int> carriedIndexes(qint32 flags)
{
    switch (qdb::carriedTexts(flags)) {
    case qdb::CarriedTexts::WriteIn:
        return {Answer, Reference, Question};
    case qdb::CarriedTexts::TrueFalse:
        return {Reference, Question};
    case qdb::CarriedTexts::All:
        break;
    }
    return {Answer, Distract1, Distract2, Distract3, Reference, Question};
}

std::array<QString *, TextCount> textsOf(QuestionRecord &q)
{
    return {&q.strAnswer, &q.strDistract1, &q.strDistract2, &q.strDistract3, &q.strReference, &q.strQuestion};
}

std::array<const QString *, TextCount> textsOf(const QuestionRecord &q)
{
    return {&q.strAnswer, &q.strDistract1, &q.strDistract2, &q.strDistract3, &q.strReference, &q.strQuestion};
}

QString textName(int index)
{
    static const QStringList names = {QStringLiteral("answer"),       QStringLiteral("distractor 1"),
                                      QStringLiteral("distractor 2"), QStringLiteral("distractor 3"),
                                      QStringLiteral("reference"),    QStringLiteral("question text")};
    return names.at(index);
}

// Text lengths L0..L5 from an info block; nullopt when they are negative or
// do not add up to nRecordLen.
std::optional<std::array<int, TextCount>> lengthsOf(const QuestionInfo &info)
{
    const std::array<int, TextCount> lengths = qdb::textLengths(info);
    if (std::any_of(lengths.begin(), lengths.end(), [](int l) { return l < 0; }))
        return std::nullopt;
    if (info.nReferenceEnd + info.nQuestionLen != info.nRecordLen)
        return std::nullopt;
    return lengths;
}

Status badRecord(const QString &path, qint32 position)
{
    return Status::damaged(damagedFileMessage(
        path, QStringLiteral("the question record at position %1 has invalid length fields").arg(position)));
}

Status checkRecordPosition(const QString &path, qint32 position)
{
    if (position < qdb::kFirstRecordPos) {
        return Status::damaged(
            damagedFileMessage(path, QStringLiteral("%1 is not a valid question record position").arg(position)));
    }
    return Status::ok();
}

// Reads and checks the info block at position of an open device.
Status readInfo(QIODevice &dev, const QString &path, qint32 position, QuestionInfo &info)
{
    if (Status s = checkRecordPosition(path, position); !s)
        return s;
    QByteArray bytes;
    if (Status s = qdb::readAt(dev, position, qdb::kInfoSize, bytes, path); !s)
        return s;
    QuestionInfo read = qdb::decodeInfo(bytes);
    if (!lengthsOf(read))
        return badRecord(path, position);
    info = read;
    return Status::ok();
}

Status openForReading(const AppState &state, std::unique_ptr<QIODevice> &dev)
{
    QString error;
    dev = state.fileAccess().open(state.strTestPath, QIODevice::ReadOnly, &error);
    if (!dev)
        return Status::error(error.isEmpty() ? fileErrorMessage(state.strTestPath, QStringLiteral("cannot open"))
                                             : error);
    return Status::ok();
}

bool isOccupied(const AppState &state, int slot)
{
    return state.lngQuesPos[slot] > 0;
}

} // namespace

Status ReadQuestion(AppState &state, qint32 position)
{
    std::unique_ptr<QIODevice> dev;
    if (Status s = openForReading(state, dev); !s)
        return s;
    const QString &path = state.strTestPath;

    QuestionRecord question;
    if (Status s = readInfo(*dev, path, position, question.info); !s)
        return s;
    const auto lengths = *lengthsOf(question.info);
    const auto texts = textsOf(question);
    for (int i = 0; i < TextCount; ++i)
        PadSpaces(*texts[i], qint16(lengths[i]));

    const QByteArray key = positionKey(position);
    qint64 at = qint64(position) + qdb::kInfoSize;
    for (const int i : carriedIndexes(question.info.lngQuesFlags)) {
        QByteArray bytes;
        if (Status s = qdb::readAt(*dev, at, lengths[i], bytes, path); !s)
            return s;
        UnscrambleText(bytes, key, qint16(lengths[i]));
        *texts[i] = cp1252::decode(bytes);
        at += lengths[i];
    }
    dev->close();
    state.recQuestion = std::move(question);
    return Status::ok();
}

bool isSlotDamaged(const AppState &state, int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    const auto entry = state.damagedEntries.constFind(slot);
    return entry != state.damagedEntries.cend() && state.lngQuesPos[slot] > 0 &&
           entry->position == state.lngQuesPos[slot];
}

namespace {

Status readSlotOnce(AppState &state, int slot)
{
    if (slot < 0 || slot >= kSlotCount || state.lngQuesPos[slot] <= 0)
        return Status::error(QStringLiteral("Question %1 does not exist.").arg(slot + 1));
    const QString cannotRead = QStringLiteral(" Question %1 cannot be read.").arg(slot + 1);
    if (isSlotDamaged(state, slot))
        return Status::damaged(damagedFileMessage(state.strTestPath, state.damagedEntries.value(slot).reason) +
                               cannotRead);
    Status read = ReadQuestion(state, state.lngQuesPos[slot]);
    if (read.isDamage())
        return Status::damaged(read.message() + cannotRead);
    return read;
}

} // namespace

Status readSlot(AppState &state, int slot)
{
    Status read = readSlotOnce(state, slot);
    // Another copy may have moved the question since the index was read.
    if (read.isDamage() && state.sharedReading)
        read = confirmDamage(state, [&state, slot] { return readSlotOnce(state, slot); });
    return read;
}

Status encodeQuestion(AppState &state, qint32 position, QByteArray &record)
{
    const QString &path = state.strTestPath;
    if (position < qdb::kFirstRecordPos) {
        return Status::error(
            fileErrorMessage(path, QStringLiteral("%1 is not a valid position for a question record").arg(position)));
    }
    if (Status s = checkStorable(state.recQuestion); !s)
        return s;

    QuestionRecord question = state.recQuestion;
    question.info.lngQuesFlags &= ~QUES_EDITED;
    const auto lengths = lengthsOf(question.info);
    const auto texts = textsOf(question);
    bool lengthsMatch = lengths.has_value();
    for (int i = 0; lengthsMatch && i < TextCount; ++i)
        lengthsMatch = (*lengths)[i] == texts[i]->size();
    if (!lengthsMatch) {
        return Status::error(
            QStringLiteral("The question could not be stored: its length fields do not match its texts."));
    }

    const QByteArray key = positionKey(position);
    QByteArray bytes = qdb::encodeInfo(question.info);
    for (const int i : carriedIndexes(question.info.lngQuesFlags)) {
        QByteArray text;
        cp1252::encode(*texts[i], text); // checked by checkStorable
        ScrambleText(text, key, qint16(text.size()), state.rng);
        *texts[i] = cp1252::decode(text);
        bytes.append(text);
    }
    record = bytes;
    state.recQuestion = std::move(question);
    return Status::ok();
}

Status WriteQuestion(AppState &state, qint32 position, const QList<FileRegion> &alongWith)
{
    const Rng savedRng = state.rng;
    const QuestionRecord savedQuestion = state.recQuestion;
    QByteArray record;
    if (Status s = encodeQuestion(state, position, record); !s)
        return s;
    QList<FileRegion> regions{{position, record}};
    regions.append(alongWith);
    if (Status s = writeRegions(state, state.strTestPath, regions); !s) {
        state.rng = savedRng;
        state.recQuestion = savedQuestion;
        return s;
    }
    return Status::ok();
}

void ClearQuestion(AppState &state)
{
    state.recQuestion = QuestionRecord{};
}

void PadSpaces(QString &text, qint16 count)
{
    if (count >= 1)
        text.append(QString(count, QLatin1Char(' ')));
}

void NextQuestion(AppState &state)
{
    for (int slot = qMax(state.nCurQues + 1, 0); slot < kSlotCount; ++slot) {
        if (isOccupied(state, slot)) {
            state.nCurQues = qint16(slot);
            return;
        }
    }
}

void PrevQuestion(AppState &state)
{
    if (state.nCurQues == 0)
        return;
    for (int slot = qMin(state.nCurQues - 1, kSlotCount - 1); slot >= 0; --slot) {
        if (isOccupied(state, slot)) {
            state.nCurQues = qint16(slot);
            return;
        }
    }
}

void FirstQuestion(AppState &state)
{
    if (state.recHeader.nQuesCount == 0)
        return;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (isOccupied(state, slot)) {
            state.nCurQues = qint16(slot);
            return;
        }
    }
}

void LastQuestion(AppState &state)
{
    if (state.recHeader.nQuesCount == 0)
        return;
    for (int slot = kSlotCount - 1; slot >= 0; --slot) {
        if (isOccupied(state, slot)) {
            state.nCurQues = qint16(slot);
            return;
        }
    }
}

void FirstFreeSlot(AppState &state)
{
    if (state.recHeader.nQuesCount == 0)
        state.nCurQues = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (state.lngQuesPos[slot] < 1) {
            state.nCurQues = qint16(slot);
            return;
        }
    }
}

void CopyIndex(AppState &state)
{
    // A damaged entry leads to no record of its own: nothing is placed after
    // it or measured against it. One whose slot has since been given another
    // entry (or none) is forgotten.
    state.lngSortedPos = state.lngQuesPos;
    for (auto entry = state.damagedEntries.begin(); entry != state.damagedEntries.end();) {
        if (state.lngQuesPos[entry.key()] != entry->position) {
            entry = state.damagedEntries.erase(entry);
            continue;
        }
        state.lngSortedPos[entry.key()] = 0;
        ++entry;
    }
}

void SortPositions(AppState &state, qint32 &low, qint32 &high)
{
    const qint32 lo = qBound(0, low, kSlotCount - 1);
    const qint32 hi = qBound(0, high, kSlotCount - 1);
    if (lo < hi)
        std::sort(state.lngSortedPos.begin() + lo, state.lngSortedPos.begin() + hi + 1);
}

void rebuildSortedPositions(AppState &state)
{
    CopyIndex(state);
    qint32 low = 0;
    qint32 high = kSlotCount - 1;
    SortPositions(state, low, high);
}

Status NextFreePosition(AppState &state, qint32 &position)
{
    const qint32 last = state.lngSortedPos[kSlotCount - 1];
    if (state.recHeader.nQuesCount == 0 || last <= 0) {
        position = qdb::kFirstRecordPos;
        return Status::ok();
    }
    std::unique_ptr<QIODevice> dev;
    if (Status s = openForReading(state, dev); !s)
        return s;
    QuestionInfo info;
    if (Status s = readInfo(*dev, state.strTestPath, last, info); !s)
        return s;
    dev->close();
    const qint64 next = qint64(last) + info.nRecordLen + qdb::kAppendGap;
    if (next > std::numeric_limits<qint32>::max()) {
        return Status::error(
            fileErrorMessage(state.strTestPath, QStringLiteral("the file has reached its largest possible size")));
    }
    position = qint32(next);
    return Status::ok();
}

bool FitsInPlace(const AppState &state)
{
    if (state.nCurQues < 0 || state.nCurQues >= kSlotCount)
        return false;
    const qint32 position = state.lngQuesPos[state.nCurQues];
    const auto &sorted = state.lngSortedPos;
    const auto found = std::find(sorted.begin(), sorted.end(), position);
    if (position <= 0 || found == sorted.end())
        return false;
    const auto i = found - sorted.begin();
    if (i == kSlotCount - 1)
        return true;
    return qint64(state.recQuestion.info.nRecordLen) < qint64(sorted[i + 1]) - position;
}

Status computeRecordLengths(const std::array<qsizetype, 6> &lengths, QuestionInfo &info)
{
    qint64 total = 0;
    for (const qsizetype length : lengths) {
        if (length < 0)
            return Status::error(QStringLiteral("A text of the question has an invalid length."));
        total += length;
    }
    if (total + kInfoLenBase > kMax16) {
        return Status::error(QStringLiteral("The texts of this question have %1 characters in all; a question may "
                                            "have at most 32,748 characters.")
                                 .arg(total));
    }
    QuestionInfo out = info;
    out.nAnswerEnd = qint16(kInfoLenBase + lengths[Answer]);
    out.nDistract1End = qint16(out.nAnswerEnd + lengths[Distract1]);
    out.nDistract2End = qint16(out.nDistract1End + lengths[Distract2]);
    out.nDistract3End = qint16(out.nDistract2End + lengths[Distract3]);
    out.nReferenceEnd = qint16(out.nDistract3End + lengths[Reference]);
    out.nQuestionLen = qint16(lengths[Question]);
    out.nRecordLen = qint16(out.nReferenceEnd + out.nQuestionLen);
    info = out;
    return Status::ok();
}

Status setRecordLengths(QuestionRecord &question)
{
    const auto texts = textsOf(question);
    std::array<qsizetype, TextCount> lengths{};
    for (int i = 0; i < TextCount; ++i)
        lengths[i] = texts[i]->size();
    return computeRecordLengths(lengths, question.info);
}

Status checkStorable(const QuestionRecord &question)
{
    QuestionRecord measured = question;
    if (Status s = setRecordLengths(measured); !s)
        return s;
    const auto texts = textsOf(question);
    for (const int i : carriedIndexes(question.info.lngQuesFlags)) {
        if (const auto bad = cp1252::firstUnencodable(*texts[i])) {
            return Status::error(QStringLiteral("The %1 contains the character %2, which cannot be stored in a test "
                                                "file.")
                                     .arg(textName(i), cp1252::describe(*bad)));
        }
    }
    return Status::ok();
}

} // namespace velmora
