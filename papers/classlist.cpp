#include "papers/classlist.h"

#include "base/textlines.h"
#include "database/cp1252.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace velmora {

namespace {

// One record of the file and the line it starts on.
struct Record
{
    QStringList fields;
    int line = 0;
};

// The text of the file: UTF-8 when it is valid UTF-8 (a byte order mark
// dropped), Windows-1252 otherwise.
QString decodedText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return cp1252::decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// The separator of the header line: the one of comma and semicolon it holds
// more of outside quotes; a comma on a tie.
QChar separatorOf(const QString &text)
{
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u';')
            ++semicolons;
    }
    return semicolons > commas ? QChar(u';') : QChar(u',');
}

// The records of text, split at separator; quoted fields may hold the
// separator, doubled quotes and line breaks. A line break is CR LF, LF or CR.
QList<Record> recordsOf(const QString &text, QChar separator)
{
    QList<Record> records;
    Record record;
    QString field;
    bool quoted = false;
    bool any = false; // the record has begun
    int line = 1;
    record.line = 1;
    const auto endRecord = [&] {
        record.fields.append(field);
        records.append(record);
        record = Record{};
        field.clear();
        any = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool lineBreak = c == u'\n' || c == u'\r';
        if (lineBreak && c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            if (quoted)
                field += c;
            ++i;
        }
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += lineBreak ? text.at(i) : c;
                if (lineBreak)
                    ++line;
            }
            continue;
        }
        if (lineBreak) {
            if (any)
                endRecord();
            ++line;
            record.line = line;
            continue;
        }
        if (!any) {
            record.line = line;
            any = true;
        }
        if (c == u'"')
            quoted = true;
        else if (c == separator) {
            record.fields.append(field);
            field.clear();
        } else
            field += c;
    }
    if (any)
        endRecord();
    return records;
}

// A header as it is compared: lower case, without blanks, dots and
// underscores.
QString headerKey(const QString &header)
{
    QString key = header.toLower();
    key.remove(QRegularExpression(QStringLiteral("[\\s._]")));
    return key;
}

int columnNamed(const QStringList &columns, const QStringList &keys)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (keys.contains(headerKey(columns[i])))
            return i;
    }
    return -1;
}

bool blankRecord(const Record &record)
{
    return std::all_of(record.fields.cbegin(), record.fields.cend(),
                       [](const QString &field) { return field.trimmed().isEmpty(); });
}

} // namespace

const ClassStudent *ClassList::find(const QString &number) const
{
    for (const ClassStudent &student : students) {
        if (student.number == number)
            return &student;
    }
    return nullptr;
}

Status parseClassList(const QByteArray &bytes, ClassList &list)
{
    const QString text = decodedText(bytes);
    QList<Record> records = recordsOf(text, separatorOf(text));
    records.removeIf(blankRecord);
    if (records.isEmpty())
        return Status::error(QStringLiteral("it is empty; it needs a header row and a row per student"));

    ClassList read;
    read.columns = records.first().fields;
    static const QStringList numberKeys{QStringLiteral("number"), QStringLiteral("studentnumber"),
                                        QStringLiteral("studentno"), QStringLiteral("no"), QStringLiteral("id"),
                                        QStringLiteral("studentid")};
    static const QStringList nameKeys{QStringLiteral("name"), QStringLiteral("studentname"),
                                      QStringLiteral("student"), QStringLiteral("fullname")};
    const int numberColumn = columnNamed(read.columns, numberKeys);
    const int nameColumn = columnNamed(read.columns, nameKeys);
    if (numberColumn >= 0 && nameColumn >= 0 && numberColumn != nameColumn) {
        read.numberColumn = numberColumn;
        read.nameColumn = nameColumn;
    } else if (read.columns.size() < 2) {
        return Status::error(lineProblem(records.first().line,
                                         QStringLiteral("the header names one column; a class list has the student "
                                                        "number and the name")));
    }

    static const QRegularExpression digits(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,%1}").arg(kMaxClassNumberDigits)));
    QHash<QString, int> lines; // number -> line
    for (qsizetype r = 1; r < records.size(); ++r) {
        const Record &record = records[r];
        ClassStudent student;
        student.number = record.fields.value(read.numberColumn).trimmed();
        student.name = record.fields.value(read.nameColumn).trimmed();
        student.fields = record.fields;
        student.line = record.line;
        if (student.number.isEmpty())
            return Status::error(lineProblem(record.line, QStringLiteral("the student number is empty")));
        if (!digits.match(student.number).hasMatch()) {
            return Status::error(lineProblem(
                record.line, QStringLiteral("the student number \"%1\" is not 1 to %2 digits, as an answer sheet "
                                            "carries it")
                                 .arg(student.number)
                                 .arg(kMaxClassNumberDigits)));
        }
        if (const auto earlier = lines.constFind(student.number); earlier != lines.constEnd()) {
            return Status::error(lineProblem(
                record.line,
                QStringLiteral("the student number %1 is already on line %2").arg(student.number).arg(*earlier)));
        }
        lines.insert(student.number, student.line);
        read.students.append(student);
    }
    if (read.students.isEmpty())
        return Status::error(QStringLiteral("it has no students, only its header row"));
    list = std::move(read);
    return Status::ok();
}

Status readClassList(const QString &path, ClassList &list)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Status::error(
            QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (Status parsed = parseClassList(bytes, list); !parsed) {
        return Status::error(
            QStringLiteral("The class list %1 cannot be used: %2").arg(QDir::toNativeSeparators(path), parsed.message()));
    }
    return Status::ok();
}

} // namespace velmora
