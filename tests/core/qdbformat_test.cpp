/*
 * Checks the byte layout of a test file. This covers the preamble and header that CreateTest
 * writes, and round trips through qdb's header, question info and position index encoders. It also
 * checks the OLE date and fixed-width text helpers. Offsets are tested on a new file whose every
 * field is known, so any change to a field's width or order shows up as a mismatch.
 */
#include "database/qdbformat.h"
#include "database/testfile.h"
#include "tests/support/testutil.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// pos is a 1-based file position, hence the − 1; le32 works the same way.
qint16 le16(const QByteArray &bytes, qint64 pos)
{
    return qFromLittleEndian<qint16>(bytes.constData() + pos - 1);
}

qint32 le32(const QByteArray &bytes, qint64 pos)
{
    return qFromLittleEndian<qint32>(bytes.constData() + pos - 1);
}

} // namespace

TEST(QdbFormat, NewFileHasTheExactPreamble)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.qdb"));
    AppState state;
    testutil::TestOptions options;
    options.adminPassword = QStringLiteral("abcd");
    options.proctorPassword = QStringLiteral("fifteen-chars!!");
    options.testName = QStringLiteral("Biology");
    options.author = QStringLiteral("Ann Author");
    options.description = QString();
    options.testOptions = OPT_FIXEDNUM | OPT_PROCPRINT;
    options.setNumQues = 25;
    options.testType = TYPE_WRITEIN;
    options.created = QDate(2014, 7, 1);
    ASSERT_TRUE(testutil::CreateTest(state, path, {}, options));

    const QByteArray bytes = testutil::ReadFileBytes(path);
    // The file holds 4 preamble bytes and the 394-byte header, then zeros through the gap and the
    // index.
    ASSERT_EQ(bytes.size(), 4884);
    EXPECT_EQ(bytes.left(4), QByteArray("XYZ\x1A"));
    // Length codes: 4 characters -> 1596 (3C 06), 15 characters -> 2014 (DE 07).
    EXPECT_EQ(bytes.mid(4, 2), QByteArray("\x3C\x06", 2));
    EXPECT_EQ(bytes.mid(26, 2), QByteArray("\xDE\x07", 2));
    EXPECT_EQ(bytes.mid(48, 40), QByteArray("Biology").leftJustified(40, ' '));
    EXPECT_EQ(bytes.mid(88, 250), QByteArray(250, ' '));
    EXPECT_EQ(bytes.mid(338, 40), QByteArray("Ann Author").leftJustified(40, ' '));
    // 1 July 2014 is OLE day 41821.
    EXPECT_EQ(qFromLittleEndian<double>(bytes.constData() + 378), 41821.0);
    EXPECT_EQ(le32(bytes, 387), OPT_FIXEDNUM | OPT_PROCPRINT);
    EXPECT_EQ(le16(bytes, 391), 25);
    EXPECT_EQ(le16(bytes, 393), TYPE_WRITEIN);
    EXPECT_EQ(le16(bytes, 395), 0);
    EXPECT_EQ(le16(bytes, 397), 0);
    EXPECT_EQ(bytes.mid(398), QByteArray(4884 - 398, '\0')) << "gap and index are zero";

    // Password fields: scrambled password, then filler 0..63.
    for (const auto &[pos, length] : {std::pair{7, 4}, std::pair{29, 15}}) {
        for (int i = length; i < 20; ++i)
            EXPECT_LT(quint8(bytes.at(pos - 1 + i)), 64) << pos << " " << i;
    }

    EXPECT_EQ(state.lngStatus, STAT_CREATED | STAT_LOADED);
    EXPECT_EQ(state.strTestPath, path);
}

TEST(QdbFormat, HeaderRoundTripsEveryField)
{
    TestHeader h;
    h.nAdminPassCode = -2;
    h.strAdminPass = QByteArray("\x00\x01\xff abcdefghijklmnopq", 20);
    h.nProctorPassCode = 32767;
    h.strProctorPass = QByteArray(20, '\x80');
    h.strTestName = fixedWidth(QStringLiteral("Caf\u00e9 \u20ac"), kTestNameWidth);
    h.strTestDescrip = fixedWidth(QStringLiteral("d"), kTestDescripWidth);
    h.strAuthorName = fixedWidth(QStringLiteral("\u0178"), kAuthorNameWidth);
    h.dtCreated = 45000.0;
    h.lngTestOptions = -1;
    h.nSetNumQues = -32768;
    h.nTestType = 4;
    h.nQuesCount = 1000;
    h.nLastPrintNum = 7;
    // Starting from an error shows that encodeHeader sets success itself rather than leaving the
    // status as it was.
    Status status = Status::error(QStringLiteral("unset"));
    const QByteArray bytes = qdb::encodeHeader(h, &status);
    ASSERT_TRUE(status) << status.message().toStdString();
    // The header alone is 394 bytes and the 4-byte preamble comes before it in a file, so file
    // position 49 is header offset 44.
    ASSERT_EQ(bytes.size(), 394);
    // Text takes one byte per character, so é and € each use a single byte.
    EXPECT_EQ(bytes.mid(44, 6), QByteArray("Caf\xe9 \x80")) << "name at file position 49";
    EXPECT_EQ(qdb::decodeHeader(bytes), h);
}

TEST(QdbFormat, HeaderWithUnstorableTextIsRefused)
{
    TestHeader h;
    h.strTestName = fixedWidth(QStringLiteral("Greek \u03a9"), kTestNameWidth);
    Status status;
    // A refused header yields no bytes, and the message names both the code point and the field.
    EXPECT_TRUE(qdb::encodeHeader(h, &status).isEmpty());
    ASSERT_FALSE(status);
    EXPECT_TRUE(status.message().contains(QStringLiteral("U+03A9"))) << status.message().toStdString();
    EXPECT_TRUE(status.message().contains(QStringLiteral("test name")));
}

TEST(QdbFormat, InfoAndIndexAreLittleEndian)
{
    // The first field is written as four bytes and the other seven as two, each low byte first, so
    // 0x0102 becomes 02 01.
    QuestionInfo info{QUES_MULTI, 0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C, 0x0D0E};
    const QByteArray bytes = qdb::encodeInfo(info);
    EXPECT_EQ(bytes, QByteArray("\x02\x00\x00\x00\x02\x01\x04\x03\x06\x05\x08\x07\x0A\x09\x0C\x0B\x0E\x0D", 18));
    EXPECT_EQ(qdb::decodeInfo(bytes), info);

    PositionTable index{};
    index[0] = 4885;
    index[999] = 0x01020304;
    const QByteArray indexBytes = qdb::encodeIndex(index);
    ASSERT_EQ(indexBytes.size(), 4000);
    // 4885 is 0x1315, stored as 15 13 00 00.
    EXPECT_EQ(indexBytes.left(4), QByteArray("\x15\x13\x00\x00", 4));
    EXPECT_EQ(indexBytes.right(4), QByteArray("\x04\x03\x02\x01", 4));
    EXPECT_EQ(qdb::decodeIndex(indexBytes), index);
}

TEST(QdbFormat, CarriedTextsTestWriteInFirst)
{
    // The write-in bit is checked before the true/false bit, and that before anything else; no
    // bits at all also give All.
    EXPECT_EQ(qdb::carriedTexts(QUES_WRITEIN | QUES_TRUEFALSE), qdb::CarriedTexts::WriteIn);
    EXPECT_EQ(qdb::carriedTexts(QUES_TRUEFALSE | QUES_MULTI), qdb::CarriedTexts::TrueFalse);
    EXPECT_EQ(qdb::carriedTexts(QUES_MULTI | QUES_TRUE), qdb::CarriedTexts::All);
    EXPECT_EQ(qdb::carriedTexts(0), qdb::CarriedTexts::All);
}

TEST(QdbFormat, OleDatesAndFixedWidthTexts)
{
    EXPECT_EQ(oleDateFromDate(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(oleDateFromDate(QDate(2000, 1, 1)), 36526.0);
    // Day 0 is 30 December 1899. The fraction is dropped toward zero: 36526.75 is still 1 January
    // 2000, and −1.25 becomes day −1 (29 December 1899), not day −2.
    EXPECT_EQ(dateFromOleDate(36526.0), QDate(2000, 1, 1));
    EXPECT_EQ(dateFromOleDate(36526.75), QDate(2000, 1, 1));
    EXPECT_EQ(dateFromOleDate(-1.25), QDate(1899, 12, 29));
    // NaN and out-of-range days give an invalid date rather than a wrong one.
    EXPECT_FALSE(dateFromOleDate(std::nan("")).isValid());
    EXPECT_FALSE(dateFromOleDate(1e300).isValid());

    // fixedWidth pads with blanks or cuts to exactly the width. trimTrailing removes only trailing
    // blanks and keeps leading ones, so an all-blank string becomes empty.
    EXPECT_EQ(fixedWidth(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    EXPECT_EQ(fixedWidth(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(trimTrailing(QStringLiteral("  a b  ")), QStringLiteral("  a b"));
    EXPECT_EQ(trimTrailing(QStringLiteral("   ")), QString());
}
