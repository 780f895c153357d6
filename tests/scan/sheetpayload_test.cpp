#include "database/testfile.h"
#include "sheets/sheetpayload.h"

#include <QDate>
#include <gtest/gtest.h>

namespace velmora {
namespace {

SheetPayload payload(qint16 seed, qint16 count, int page, int pages, int digits)
{
    SheetPayload p;
    p.test = QStringLiteral("3F09A2C1");
    p.seed = seed;
    p.count = count;
    p.page = page;
    p.pages = pages;
    p.studentDigits = digits;
    return p;
}

TEST(SheetPayload, TextFormAndRoundTrip)
{
    struct Case
    {
        SheetPayload payload;
        const char *text;
    };
    const Case cases[] = {
        {payload(238, 40, 1, 1, 8), "VLM1 3F09A2C1 238-40 1/1 8"},
        {payload(1, 1, 1, 1, 0), "VLM1 3F09A2C1 1-1 1/1 0"},
        {payload(32767, 999, 10, 10, 10), "VLM1 3F09A2C1 32767-999 10/10 10"},
        {payload(10000, 101, 2, 2, 1), "VLM1 3F09A2C1 10000-101 2/2 1"},
        {payload(5, 100, 1, 1, 8), "VLM1 3F09A2C1 5-100 1/1 8"},
    };
    for (const Case &c : cases) {
        const QString text = encodePayload(c.payload);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        const auto decoded = decodePayload(text);
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ(*decoded, c.payload) << c.text;
    }
}

// The sheet of a student of a class list carries the number in version 2;
// a sheet without one keeps version 1, and both are read.
TEST(SheetPayload, StudentNumberInVersionTwoBesideVersionOne)
{
    struct Case
    {
        int digits;
        const char *student;
        const char *text;
    };
    const Case cases[] = {
        {0, "0042017", "VLM2 3F09A2C1 238-40 1/1 0 0042017"},
        {0, "1", "VLM2 3F09A2C1 238-40 1/1 0 1"},
        {0, "9999999999", "VLM2 3F09A2C1 238-40 1/1 0 9999999999"},
        {0, "", "VLM1 3F09A2C1 238-40 1/1 0"},
        {8, "", "VLM1 3F09A2C1 238-40 1/1 8"},
    };
    for (const Case &c : cases) {
        SheetPayload p = payload(238, 40, 1, 1, c.digits);
        p.student = QString::fromLatin1(c.student);
        const QString text = encodePayload(p);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        const auto decoded = decodePayload(text);
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ(*decoded, p) << c.text;
    }
    for (const char *text : {
             "VLM2 3F09A2C1 238-40 1/1 0",             // version 2 without its student
             "VLM1 3F09A2C1 238-40 1/1 0 0042017",     // version 1 with one
             "VLM3 3F09A2C1 238-40 1/1 0 0042017",     // another version
             "VLM2 3F09A2C1 238-40 1/1 0 12345678901", // 11 digits
             "VLM2 3F09A2C1 238-40 1/1 0 12a",
             "VLM2 3F09A2C1 238-40 1/1 0 ",
             "VLM2 3F09A2C1 238-40 1/1 0 1 2",
         }) {
        EXPECT_FALSE(decodePayload(QString::fromLatin1(text))) << text;
    }
}

TEST(SheetPayload, RefusesTextThatIsNoPayload)
{
    for (const char *text : {
             "",
             "VLM1",
             "hello world",
             "VLM2 3F09A2C1 238-40 1/1 8", // another version
             "VLM0 3F09A2C1 238-40 1/1 8",
             "VLM01 3F09A2C1 238-40 1/1 8",
             "vlm1 3F09A2C1 238-40 1/1 8",
             "VLM1 3f09a2c1 238-40 1/1 8", // lower-case identity
             "VLM1 3F09A2C 238-40 1/1 8",  // seven hex digits
             "VLM1 3F09A2C12 238-40 1/1 8",
             "VLM1 3F09A2CG 238-40 1/1 8",
             "VLM1 3F09A2C1 238-40 1/1",     // a field missing
             "VLM1 3F09A2C1 238-40 1/1 8 9", // one too many
             "VLM1  3F09A2C1 238-40 1/1 8",  // two blanks
             " VLM1 3F09A2C1 238-40 1/1 8",
             "VLM1 3F09A2C1 238-40 1/1 8 ",
             "VLM1 3F09A2C1 238-40 1/1 8\n",
             "VLM1 3F09A2C1 0-40 1/1 8",     // seed 0
             "VLM1 3F09A2C1 32768-40 1/1 8", // seed beyond 16 bits
             "VLM1 3F09A2C1 0238-40 1/1 8",  // leading zero
             "VLM1 3F09A2C1 -238-40 1/1 8",
             "VLM1 3F09A2C1 +238-40 1/1 8",
             "VLM1 3F09A2C1 238.0-40 1/1 8",
             "VLM1 3F09A2C1 238 40 1/1 8",
             "VLM1 3F09A2C1 238-0 1/1 8",      // no positions
             "VLM1 3F09A2C1 238-1000 10/10 8", // beyond a sheet
             "VLM1 3F09A2C1 238-40 0/1 8",     // page 0
             "VLM1 3F09A2C1 238-40 2/1 8",     // page beyond pages
             "VLM1 3F09A2C1 238-40 1/2 8",     // pages not those of 40 positions
             "VLM1 3F09A2C1 238-101 1/1 8",
             "VLM1 3F09A2C1 238-101 3/3 8",
             "VLM1 3F09A2C1 238-40 01/1 8",
             "VLM1 3F09A2C1 238-40 1/1 11", // too many digits
             "VLM1 3F09A2C1 238-40 1/1 -1",
             "VLM1 3F09A2C1 238-40 1/1 08",
             "VLM1 3F09A2C1 238-40 1/1 00",
             "VLM1 3F09A2C1 238-99999999999999999999 1/1 8",
         })
        EXPECT_FALSE(decodePayload(QString::fromLatin1(text))) << '"' << text << '"';
}

TEST(SheetPayload, PagesHoldAHundredPositionsEach)
{
    const std::pair<int, int> cases[] = {{1, 1}, {99, 1}, {100, 1}, {101, 2}, {200, 2}, {201, 3}, {999, 10}};
    for (const auto &[positions, pages] : cases)
        EXPECT_EQ(sheetPageCount(positions), pages) << positions;
}

TestHeader header(const QString &name, QDate created)
{
    TestHeader h;
    h.strTestName = fixedWidth(name, kTestNameWidth);
    h.dtCreated = oleDateFromDate(created);
    return h;
}

TEST(SheetPayload, TestIdentityTellsTestsApartAndIsStable)
{
    const TestHeader base = header(QStringLiteral("Biology 1"), QDate(2024, 3, 1));
    const QString identity = testIdentity(base);
    EXPECT_TRUE(decodePayload(QStringLiteral("VLM1 %1 1-1 1/1 0").arg(identity))) << identity.toStdString();
    // The value on every platform: SHA-1 over "Biology 1" in Windows-1252 and
    // the date 45352.0 as little-endian IEEE 754 bits.
    EXPECT_EQ(identity, QStringLiteral("29ABD89B"));

    // Padding is not part of the name; other fields of the header do not count.
    TestHeader padded = base;
    padded.strTestName = QStringLiteral("Biology 1") + QString(5, QChar(0));
    padded.strAuthorName = QStringLiteral("Someone else");
    padded.nQuesCount = 40;
    EXPECT_EQ(testIdentity(padded), identity);

    TestHeader later = base;
    later.dtCreated += 1.0 / (24 * 3600); // one second later
    const TestHeader others[] = {
        header(QStringLiteral("Biology 2"), QDate(2024, 3, 1)),
        header(QStringLiteral("biology 1"), QDate(2024, 3, 1)),
        header(QStringLiteral(" Biology 1"), QDate(2024, 3, 1)),
        header(QStringLiteral("Biology 1"), QDate(2024, 3, 2)),
        header(QStringLiteral("Biologie \u00e9"), QDate(2024, 3, 1)),
        later,
    };
    for (const TestHeader &other : others)
        EXPECT_NE(testIdentity(other), identity) << other.strTestName.toStdString();
}

} // namespace
} // namespace velmora
