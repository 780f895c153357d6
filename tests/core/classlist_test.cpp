#include "papers/classlist.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

namespace velmora {
namespace {

struct Row
{
    const char *number;
    const char *name;
};

// Reading class lists as teachers save them: encodings, separators, header
// names, quoting, extra columns.
TEST(ClassList, ReadsNumbersAndNamesInEveryFormOfTheFile)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QList<QPair<QString, QString>> students; // number, name in order
        int columns;
    };
    const QString zoe = QString::fromUtf8("Zo\u00eb M\u00fcller");
    const Case cases[] = {
        {"UTF-8, commas", QByteArray("number,name\n0042017,Ada Byron\n7,\xc3\x89mile Roux\n"),
         {{"0042017", "Ada Byron"}, {"7", QString::fromUtf8("\u00c9mile Roux")}}, 2},
        {"UTF-8 with a byte order mark, CR LF", QByteArray("\xef\xbb\xbfnumber,name\r\n1,Zo\xc3\xab M\xc3\xbcller\r\n"),
         {{"1", zoe}}, 2},
        {"Windows-1252, semicolons", QByteArray("Name;Student number;Class\nZo\xeb M\xfcller;12;3b\n"),
         {{"12", zoe}}, 3},
        {"columns by header, extra columns before", QByteArray("class,e-mail,Full Name,Student_ID\n3b,a@b,Ada,5\n"),
         {{"5", "Ada"}}, 4},
        {"no known headers: first two columns", QByteArray("Nr,Kid\n5,Ada\n6,Ben\n"), {{"5", "Ada"}, {"6", "Ben"}}, 2},
        {"quoted fields, separator and line break inside, blank rows",
         QByteArray("number,name,note\n\n5,\"Byron, Ada\",\"two\nlines\"\n ,,\n6,\"Ben \"\"B\"\"\",x\n"),
         {{"5", "Byron, Ada"}, {"6", "Ben \"B\""}}, 3},
        {"blanks around the number", QByteArray("number;name\n  5 ;Ada\n"), {{"5", "Ada"}}, 2},
    };
    for (const Case &c : cases) {
        ClassList list;
        const Status status = parseClassList(c.bytes, list);
        ASSERT_TRUE(status) << c.what << ": " << qPrintable(status.message());
        ASSERT_EQ(list.students.size(), c.students.size()) << c.what;
        EXPECT_EQ(list.columns.size(), c.columns) << c.what;
        for (qsizetype i = 0; i < list.students.size(); ++i) {
            EXPECT_EQ(list.students[i].number, c.students[i].first) << c.what;
            EXPECT_EQ(list.students[i].name, c.students[i].second) << c.what;
            EXPECT_EQ(list.students[i].fields.size(), c.columns) << c.what;
        }
    }
}

TEST(ClassList, KeepsFurtherColumnsAndLinesAsTheyAre)
{
    ClassList list;
    ASSERT_TRUE(parseClassList("Class;Name;Number;Note\n3b;Ada;5; first \n\n3b;Ben;6;\"a;b\"\n", list));
    EXPECT_EQ(list.columns, (QStringList{"Class", "Name", "Number", "Note"}));
    ASSERT_EQ(list.students.size(), 2);
    EXPECT_EQ(list.students[0].fields, (QStringList{"3b", "Ada", "5", " first "}));
    EXPECT_EQ(list.students[0].line, 2);
    EXPECT_EQ(list.students[1].fields, (QStringList{"3b", "Ben", "6", "a;b"}));
    EXPECT_EQ(list.students[1].line, 4);
    ASSERT_NE(list.find("6"), nullptr);
    EXPECT_EQ(list.find("6")->name, "Ben");
    EXPECT_EQ(list.find("06"), nullptr);
}

TEST(ClassList, RefusesAListASheetCannotCarryNamingTheLine)
{
    struct Case
    {
        QByteArray bytes;
        const char *message;
    };
    const Case cases[] = {
        {"number,name\n5,Ada\n6,Ben\n5,Cleo\n", "line 4: the student number 5 is already on line 2"},
        {"number,name\n5,Ada\n\n,Ben\n", "line 4: the student number is empty"},
        {"number,name\n5,Ada\n6,\"B\nen\"\n7,Cleo\n7,Dan\n", "line 6: the student number 7 is already on line 5"},
        {"number,name\n5a,Ada\n",
         "line 2: the student number \"5a\" is not 1 to 10 digits, as an answer sheet carries it"},
        {"number,name\n12345678901,Ada\n",
         "line 2: the student number \"12345678901\" is not 1 to 10 digits, as an answer sheet carries it"},
        {"number\n5\n", "line 1: the header names one column; a class list has the student number and the name"},
        {"number,name\n", "it has no students, only its header row"},
        {"\n \n", "it is empty; it needs a header row and a row per student"},
    };
    for (const Case &c : cases) {
        ClassList list;
        list.columns = {"kept"};
        const Status status = parseClassList(c.bytes, list);
        ASSERT_FALSE(status) << c.bytes.constData();
        EXPECT_EQ(status.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(list.columns, QStringList{"kept"}); // left as it was
    }
}

TEST(ClassList, AFileThatCannotBeUsedIsNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("class.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("number,name\n5,Ada\n5,Ben\n");
    file.close();
    ClassList list;
    const Status status = readClassList(path, list);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.message(), QStringLiteral("The class list %1 cannot be used: line 3: the student number 5 is "
                                               "already on line 2")
                                    .arg(path));
    EXPECT_FALSE(readClassList(dir.filePath("missing.csv"), list));
}

} // namespace
} // namespace velmora
