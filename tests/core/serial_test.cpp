#include "base/numbertext.h"
#include "base/rng.h"
#include "papers/serial.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(Serial, Text)
{
    EXPECT_EQ(serialText(238, 40), QStringLiteral("238-40"));
    EXPECT_EQ(serialText(10000, 1000), QStringLiteral("10000-1000"));
}

TEST(Serial, Parse)
{
    const struct
    {
        const char *text;
        bool valid;
        qint16 seed;
        qint16 count;
    } cases[] = {
        {"238-40", true, 238, 40},
        {"1-1", true, 1, 1},
        {"1234-999", true, 1234, 999},
        {"10000-40", true, 10000, 40}, // a fresh seed can be 10000
        {"12345-1", true, 12345, 1},
        {"32767-1", true, 32767, 1},
        {" 12-5", true, 12, 5},
        {"+7-3 ", true, 7, 3},
        {"2.5-3", true, 2, 3},   // halves to even
        {"3.5-2.5", true, 4, 2}, // halves to even
        {"1e2-9", true, 100, 9},
        {".5e1-1", true, 5, 1}, // 5
        {"123456-1", false, 0, 0},
        {"32768-1", false, 0, 0}, // beyond 16 bits
        {"99999-1", false, 0, 0},
        {"1-1000", true, 1, 1000}, // a paper of all 1,000 questions
        {"6245-1000", true, 6245, 1000},
        {"10000-1000", true, 10000, 1000}, // the longest serial a paper gets
        {"7-9999", true, 7, 9999},
        {"7-0999", true, 7, 999},
        {"7-10000", false, 0, 0}, // five characters after the dash
        {"7-1000 ", false, 0, 0},
        {"7-1e5", false, 0, 0}, // beyond 16 bits
        {"2381", false, 0, 0},
        {"-238", false, 0, 0},
        {"1-", false, 0, 0},
        {"12-", false, 0, 0},
        {"", false, 0, 0},
        {"-1-1", false, 0, 0},
        {"ab-12", false, 0, 0},
        {"12-ab", false, 0, 0},
        {"4-0", false, 0, 0},
        {"5-4-0", false, 0, 0},
        {"5-1-", false, 0, 0},
        {"0-5", false, 0, 0},
        {"5-0", false, 0, 0},
        {"0.4-5", false, 0, 0}, // rounds to 0
        {"5-+0", false, 0, 0},
        {"1.-2", true, 1, 2},
        {".-2", false, 0, 0},
        {"1e-2", false, 0, 0}, // the dash of the exponent is the serial's dash: "e" is not numeric
        {"1 2-3", false, 0, 0},
        {"\u0661-1", false, 0, 0}, // Arabic-Indic digit
        {"\uFF11-1", false, 0, 0}, // fullwidth digit
        {"-", false, 0, 0},
        {"--", false, 0, 0},
        {"1--1", false, 0, 0},
        {"inf-1", false, 0, 0},
        {"nan-1", false, 0, 0},
        {"1-9e9", false, 0, 0}, // beyond 16 bits
        {"1-1e3", true, 1, 1000},
        {"1e5-1", false, 0, 0},
        {"\t1-1", false, 0, 0},
        {"1\u00A0-1", false, 0, 0}, // no-break space
    };
    for (const auto &c : cases) {
        qint16 seed = -5;
        qint16 count = -6;
        EXPECT_EQ(ParseSerial(QString::fromUtf8(c.text), seed, count), c.valid) << c.text;
        EXPECT_EQ(seed, c.valid ? c.seed : -5) << c.text;
        EXPECT_EQ(count, c.valid ? c.count : -6) << c.text;
    }
}

TEST(Serial, Numeric)
{
    qint16 v = 0;
    EXPECT_TRUE(toInt16(QStringLiteral("-32768"), v));
    EXPECT_EQ(v, -32768);
    EXPECT_TRUE(toInt16(QStringLiteral("-0.5"), v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(toInt16(QStringLiteral("32767.4"), v));
    EXPECT_EQ(v, 32767);
    EXPECT_FALSE(toInt16(QStringLiteral("32767.5"), v));
    EXPECT_FALSE(toInt16(QStringLiteral("1e400"), v));
    EXPECT_FALSE(isNumeric(QString()));
    EXPECT_FALSE(isNumeric(QStringLiteral(" ")));
    EXPECT_FALSE(isNumeric(QStringLiteral("+")));
    EXPECT_FALSE(isNumeric(QStringLiteral("1e")));
    EXPECT_TRUE(isNumeric(QStringLiteral("  -1.5E+3 ")));
}

TEST(Serial, IsInArrayIgnoresIndexZero)
{
    const QList<qint16> array{7, 3, 0, 9};
    EXPECT_FALSE(IsInArray(7, array));
    EXPECT_TRUE(IsInArray(3, array));
    EXPECT_TRUE(IsInArray(9, array));
    EXPECT_FALSE(IsInArray(4, array));
    EXPECT_FALSE(IsInArray(1, {}));
}

TEST(Serial, FreshSeedLiesInRange)
{
    Rng rng;
    for (int i = 0; i < 200; ++i) {
        const qint16 seed = freshSeed(rng);
        EXPECT_GE(seed, 1);
        EXPECT_LE(seed, 10000);
    }
}
