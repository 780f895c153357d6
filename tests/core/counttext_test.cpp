#include "base/counttext.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(CountText, OneTakesTheSingularEveryOtherCountThePlural)
{
    const struct
    {
        qsizetype count;
        const char *one;
        const char *many; // null: one + "s"
        const char *expected;
    } cases[] = {
        {1, "question", nullptr, "1 question"},
        {0, "question", nullptr, "0 questions"},
        {2, "question", nullptr, "2 questions"},
        {300, "question", nullptr, "300 questions"},
        {-1, "question", nullptr, "-1 questions"},
        {1, "sheet was printed.", "sheets were printed.", "1 sheet was printed."},
        {200, "sheet was printed.", "sheets were printed.", "200 sheets were printed."},
    };
    for (const auto &c : cases) {
        const QString many = c.many != nullptr ? QString::fromLatin1(c.many) : QString();
        EXPECT_EQ(countText(c.count, QString::fromLatin1(c.one), many), QString::fromLatin1(c.expected)) << c.expected;
    }
}
