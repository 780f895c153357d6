#include "database/qdbformat.h"

#include "database/cp1252.h"
#include "database/fileaccess.h"

#include <QtEndian>
#include <bit>

namespace velmora::qdb {

namespace {

// Appends little-endian fields to a byte array.
class Writer
{
public:
    explicit Writer(qsizetype reserve) { m_bytes.reserve(reserve); }

    template <typename T> void put(T value)
    {
        char raw[sizeof(T)];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, sizeof(T));
    }
    void putDouble(double value) { put(std::bit_cast<quint64>(value)); }
    void putBytes(const QByteArray &bytes) { m_bytes.append(bytes); }

    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// Reads little-endian fields from a byte array of known size.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    template <typename T> T get()
    {
        const T value = qFromLittleEndian<T>(m_bytes.constData() + m_pos);
        m_pos += sizeof(T);
        return value;
    }
    double getDouble() { return std::bit_cast<double>(get<quint64>()); }
    QByteArray getBytes(qsizetype size)
    {
        QByteArray out = m_bytes.mid(m_pos, size);
        m_pos += size;
        return out;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};

// A stored field of exactly width bytes; bytes beyond width are cut, a short
// value is padded with fill.
QByteArray fitBytes(QByteArray bytes, qsizetype width, char fill)
{
    if (bytes.size() > width)
        bytes.truncate(width);
    else if (bytes.size() < width)
        bytes.append(QByteArray(width - bytes.size(), fill));
    return bytes;
}

Status encodeTextField(const QString &text, qsizetype width, const QString &fieldName, QByteArray &out)
{
    QByteArray bytes;
    if (const auto bad = cp1252::encode(QStringView(text).left(width), bytes)) {
        return Status::error(QStringLiteral("The %1 contains the character %2, which cannot be stored in a test file.")
                                 .arg(fieldName, cp1252::describe(*bad)));
    }
    out = fitBytes(std::move(bytes), width, ' ');
    return Status::ok();
}

} // namespace

std::array<int, kTextCount> textLengths(const QuestionInfo &info)
{
    return {info.nAnswerEnd - kInfoLenBase,          info.nDistract1End - info.nAnswerEnd,
            info.nDistract2End - info.nDistract1End, info.nDistract3End - info.nDistract2End,
            info.nReferenceEnd - info.nDistract3End, info.nQuestionLen};
}

CarriedTexts carriedTexts(qint32 flags)
{
    if (flags & QUES_WRITEIN)
        return CarriedTexts::WriteIn;
    if (flags & QUES_TRUEFALSE)
        return CarriedTexts::TrueFalse;
    return CarriedTexts::All;
}

qint64 carriedLength(qint32 flags, const std::array<int, kTextCount> &lengths)
{
    // Reference and question text are always carried.
    qint64 length = qint64(lengths[4]) + lengths[5];
    switch (carriedTexts(flags)) {
    case CarriedTexts::WriteIn:
        length += lengths[0];
        break;
    case CarriedTexts::TrueFalse:
        break;
    case CarriedTexts::All:
        length += qint64(lengths[0]) + lengths[1] + lengths[2] + lengths[3];
        break;
    }
    return length;
}

QByteArray encodeHeader(const TestHeader &header, Status *status)
{
    QByteArray name;
    QByteArray descrip;
    QByteArray author;
    Status result = encodeTextField(header.strTestName, kTestNameWidth, QStringLiteral("test name"), name);
    if (result)
        result = encodeTextField(header.strTestDescrip, kTestDescripWidth, QStringLiteral("test description"), descrip);
    if (result)
        result = encodeTextField(header.strAuthorName, kAuthorNameWidth, QStringLiteral("author name"), author);
    if (status)
        *status = result;
    if (!result)
        return {};

    Writer w(kHeaderSize);
    w.put<qint16>(header.nAdminPassCode);
    w.putBytes(fitBytes(header.strAdminPass, kPassFieldWidth, '\0'));
    w.put<qint16>(header.nProctorPassCode);
    w.putBytes(fitBytes(header.strProctorPass, kPassFieldWidth, '\0'));
    w.putBytes(name);
    w.putBytes(descrip);
    w.putBytes(author);
    w.putDouble(header.dtCreated);
    w.put<qint32>(header.lngTestOptions);
    w.put<qint16>(header.nSetNumQues);
    w.put<qint16>(header.nTestType);
    w.put<qint16>(header.nQuesCount);
    w.put<qint16>(header.nLastPrintNum);
    QByteArray bytes = w.take();
    Q_ASSERT(bytes.size() == kHeaderSize);
    return bytes;
}

TestHeader decodeHeader(const QByteArray &bytes)
{
    TestHeader header;
    if (bytes.size() != kHeaderSize)
        return header;
    Reader r(bytes);
    header.nAdminPassCode = r.get<qint16>();
    header.strAdminPass = r.getBytes(kPassFieldWidth);
    header.nProctorPassCode = r.get<qint16>();
    header.strProctorPass = r.getBytes(kPassFieldWidth);
    header.strTestName = cp1252::decode(r.getBytes(kTestNameWidth));
    header.strTestDescrip = cp1252::decode(r.getBytes(kTestDescripWidth));
    header.strAuthorName = cp1252::decode(r.getBytes(kAuthorNameWidth));
    header.dtCreated = r.getDouble();
    header.lngTestOptions = r.get<qint32>();
    header.nSetNumQues = r.get<qint16>();
    header.nTestType = r.get<qint16>();
    header.nQuesCount = r.get<qint16>();
    header.nLastPrintNum = r.get<qint16>();
    return header;
}

QByteArray encodeIndex(const PositionTable &index)
{
    Writer w(kIndexSize);
    for (const qint32 position : index)
        w.put<qint32>(position);
    return w.take();
}

PositionTable decodeIndex(const QByteArray &bytes)
{
    PositionTable index{};
    if (bytes.size() != kIndexSize)
        return index;
    Reader r(bytes);
    for (qint32 &position : index)
        position = r.get<qint32>();
    return index;
}

QByteArray encodeInfo(const QuestionInfo &info)
{
    Writer w(kInfoSize);
    w.put<qint32>(info.lngQuesFlags);
    w.put<qint16>(info.nAnswerEnd);
    w.put<qint16>(info.nDistract1End);
    w.put<qint16>(info.nDistract2End);
    w.put<qint16>(info.nDistract3End);
    w.put<qint16>(info.nReferenceEnd);
    w.put<qint16>(info.nQuestionLen);
    w.put<qint16>(info.nRecordLen);
    return w.take();
}

QuestionInfo decodeInfo(const QByteArray &bytes)
{
    QuestionInfo info;
    if (bytes.size() != kInfoSize)
        return info;
    Reader r(bytes);
    info.lngQuesFlags = r.get<qint32>();
    info.nAnswerEnd = r.get<qint16>();
    info.nDistract1End = r.get<qint16>();
    info.nDistract2End = r.get<qint16>();
    info.nDistract3End = r.get<qint16>();
    info.nReferenceEnd = r.get<qint16>();
    info.nQuestionLen = r.get<qint16>();
    info.nRecordLen = r.get<qint16>();
    return info;
}

Status readAt(QIODevice &dev, qint64 pos, qint64 size, QByteArray &out, const QString &path)
{
    if (pos < 1 || size < 0)
        return Status::error(fileErrorMessage(path, QStringLiteral("invalid read position %1").arg(pos)));
    if (!dev.seek(pos - 1))
        return Status::error(fileErrorMessage(path, QStringLiteral("cannot go to position %1").arg(pos)));
    QByteArray bytes = dev.read(size);
    if (bytes.size() != size && dev.size() >= pos - 1 + size) {
        // The bytes are there: reading them failed.
        const QString reason = dev.errorString().isEmpty() ? QStringLiteral("unknown error") : dev.errorString();
        return Status::error(
            fileErrorMessage(path, QStringLiteral("reading at position %1 failed (%2)").arg(pos).arg(reason)));
    }
    if (bytes.size() != size) {
        return Status::damaged(
            damagedFileMessage(path, QStringLiteral("it ends within the %1 bytes at position %2").arg(size).arg(pos)));
    }
    out = std::move(bytes);
    return Status::ok();
}

Status writeAt(QIODevice &dev, qint64 pos, const QByteArray &bytes, const QString &path)
{
    if (pos < 1)
        return Status::error(fileErrorMessage(path, QStringLiteral("invalid write position %1").arg(pos)));
    if (!dev.seek(pos - 1))
        return Status::error(fileErrorMessage(path, QStringLiteral("cannot go to position %1").arg(pos)));
    if (dev.write(bytes) != bytes.size()) {
        const QString reason = dev.errorString().isEmpty() ? QStringLiteral("unknown error") : dev.errorString();
        return Status::error(
            fileErrorMessage(path, QStringLiteral("writing at position %1 failed (%2)").arg(pos).arg(reason)));
    }
    return Status::ok();
}

} // namespace velmora::qdb
