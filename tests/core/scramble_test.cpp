#include "app/rng.h"
#include "database/cp1252.h"
#include "database/scramble.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(Scramble, WorkedExampleWithPositionKey)
{
    Rng rng;
    QByteArray text("abc");
    ScrambleText(text, PositionKey(4885), 3, rng);
    EXPECT_EQ(text, QByteArray("\x55\x5A\x5B"));
    UnscrambleText(text, PositionKey(4885), 3);
    EXPECT_EQ(text, QByteArray("abc"));
}

TEST(Scramble, KeyRepeatsFromItsFirstCharacter)
{
    Rng rng;
    QByteArray text("aaaaa");
    ScrambleText(text, "4885", 5, rng);
    EXPECT_EQ(text, QByteArray("\x55\x59\x59\x54\x55"));
    // A character equal to its key character becomes 0.
    QByteArray same("48");
    ScrambleText(same, "4885", 2, rng);
    EXPECT_EQ(same, QByteArray("\0\0", 2));
}

TEST(Scramble, ShortTextsAreLeftAloneWithoutTouchingTheGenerator)
{
    for (const QByteArray &original : {QByteArray(), QByteArray("q")}) {
        Rng rng;
        rng.setState(0x123456);
        QByteArray text = original;
        ScrambleText(text, "4885", 5, rng);
        EXPECT_EQ(text, original);
        EXPECT_EQ(rng.state(), 0x123456u);
        UnscrambleText(text, "4885", 5);
        EXPECT_EQ(text, original);
    }
}

TEST(Scramble, FillerBeyondTheCountAndSpacesOnUnscramble)
{
    Rng rng;
    QByteArray field = QByteArray("pass").leftJustified(20, ' ');
    ScrambleText(field, "Oslo", 4, rng);
    ASSERT_EQ(field.size(), 20);
    for (int i = 4; i < 20; ++i)
        EXPECT_LT(quint8(field.at(i)), 64) << i;
    UnscrambleText(field, "Oslo", 4);
    EXPECT_EQ(field, QByteArray("pass").leftJustified(20, ' '));

    QByteArray blanks(20, ' ');
    ScrambleText(blanks, "Nassau", 0, rng);
    for (const char c : blanks)
        EXPECT_LT(quint8(c), 64);
    UnscrambleText(blanks, "Nassau", 0);
    EXPECT_EQ(blanks, QByteArray(20, ' '));
}

TEST(Scramble, FillerDependsOnlyOnTheSecondCharacter)
{
    Rng a;
    Rng b;
    b.setState(0xABCDEF);
    QByteArray first = QByteArray("xyz").leftJustified(20, ' ');
    QByteArray second = QByteArray("qyq").leftJustified(20, ' ');
    ScrambleText(first, "Oslo", 3, a);
    ScrambleText(second, "Oslo", 3, b);
    EXPECT_EQ(first.mid(3), second.mid(3));
    EXPECT_EQ(a.state(), b.state());
}

TEST(Scramble, CountBeyondTheLengthTransformsEverythingWithoutFiller)
{
    Rng rng;
    QByteArray text("abcdef");
    ScrambleText(text, "12", 30, rng);
    EXPECT_EQ(text, QByteArray("PPRVTT"));
    UnscrambleText(text, "12", 30);
    EXPECT_EQ(text, QByteArray("abcdef"));
}

TEST(Scramble, PositionKeyIsPlainDecimal)
{
    EXPECT_EQ(PositionKey(4885), QByteArray("4885"));
    EXPECT_EQ(PositionKey(123456789), QByteArray("123456789"));
}

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = cp1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    QByteArray back;
    ASSERT_FALSE(cp1252::encode(text, back));
    EXPECT_EQ(back, all);
}

TEST(Cp1252, Mapping)
{
    const struct
    {
        char16_t unicode;
        unsigned char byte;
    } cases[] = {{0x20AC, 0x80}, {0x0081, 0x81}, {0x201A, 0x82}, {0x2122, 0x99}, {0x0178, 0x9F},
                 {0x00A0, 0xA0}, {0x00E9, 0xE9}, {0x00FF, 0xFF}, {0x008D, 0x8D}, {0x009D, 0x9D}};
    for (const auto &c : cases) {
        QByteArray out;
        EXPECT_FALSE(cp1252::encode(QString(QChar(c.unicode)), out));
        EXPECT_EQ(out, QByteArray(1, char(c.byte))) << int(c.unicode);
        EXPECT_EQ(cp1252::decode(out), QString(QChar(c.unicode)));
    }
}

TEST(Cp1252, UnencodableCharactersAreReportedNotReplaced)
{
    const struct
    {
        QString text;
        char16_t bad;
    } cases[] = {
        {QStringLiteral("ok \u03A9 then \u4E2D"), 0x03A9},
        {QStringLiteral("\u0080"), 0x0080}, // C1 control whose byte means the euro sign
        {QString::fromUtf8("emoji \xF0\x9F\x98\x80"), 0xD83D},
    };
    for (const auto &c : cases) {
        QByteArray out("unchanged");
        const auto bad = cp1252::encode(c.text, out);
        ASSERT_TRUE(bad);
        EXPECT_EQ(bad->unicode(), c.bad);
        EXPECT_EQ(out, QByteArray("unchanged"));
        EXPECT_EQ(cp1252::firstUnencodable(c.text), bad);
    }
    EXPECT_FALSE(cp1252::firstUnencodable(QStringLiteral("Caf\u00e9 \u20ac")));
    EXPECT_EQ(cp1252::describe(QChar(0x20AC)), QStringLiteral("\"\u20ac\" (U+20AC)"));
}
