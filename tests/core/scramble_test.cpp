#include "base/rng.h"
#include "database/cp1252.h"
#include "database/scramble.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(Scramble, WorkedExampleWithPositionKey)
{
    Rng rng;
    QByteArray text("abc");
    ScrambleText(text, positionKey(4885), 3, rng);
    EXPECT_EQ(text, QByteArray("\x55\x5A\x5B"));
    UnscrambleText(text, positionKey(4885), 3);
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

// Filler bytes worked out by hand from the steps of the scrambling and of the
// generator (base/rng.h), not from a run of ScrambleText. For "pass" the
// generator is reset (state 0x395886), reseeded with the second byte 97 (the
// double 97.0 has high word 0x40584000, so bits 8..23 become 0x4000 ^ 0x4058:
// state 0x005886) and then draws r1 = 0.7038146, r2 = 0.0824461 for the
// fifth byte: a = floor(r1 * 58 + 65) = 105, b = floor(r2 * 58 + 65) = 69,
// filler 105 ^ 69 = 0x2C; the sixth byte gets 75 ^ 73 = 0x02. The state the
// generator was in before does not matter; afterwards it has made two draws
// per filler byte. In the hex texts a blank parts the keyed bytes from the
// filler.
TEST(Scramble, FillerBytesOfKnownFields)
{
    const struct
    {
        QByteArray text;
        QByteArray key;
        qint16 count;
        QByteArray scrambled;
        quint32 stateAfter;
    } cases[] = {
        {QByteArray("pass").leftJustified(20, ' '), "Oslo", 4,
         QByteArray::fromHex("3f121f1c 2c0224182d0f331a1825140e0713190c"), 0x0E28A6},
        {QByteArray("Secret").leftJustified(20, ' '), "Nassau", 6,
         QByteArray::fromHex("1d0410010401 240e390b330717032e3334292a31"), 0xE69442},
        {QByteArray(20, ' '), "Nassau", 0, QByteArray::fromHex("00203f000a34343029390c172627133301020c11"), 0x222D2E},
    };
    for (const auto &c : cases) {
        for (const quint32 before : {Rng::kInitialState, 0x123456u}) {
            Rng rng;
            rng.setState(before);
            QByteArray text = c.text;
            ScrambleText(text, c.key, c.count, rng);
            EXPECT_EQ(text.toHex(' '), c.scrambled.toHex(' ')) << c.text.constData();
            EXPECT_EQ(rng.state(), c.stateAfter) << c.text.constData();
        }
    }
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
    EXPECT_EQ(positionKey(4885), QByteArray("4885"));
    EXPECT_EQ(positionKey(123456789), QByteArray("123456789"));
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
