#include "sheets/sheetpayload.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(SheetPayload, RefusesTextThatIsNoPayload)
{
    for (const char *text : {"", "VLM1", "hello world", "VLM2 3F09A2C1 238-40 1/1 8"})
        EXPECT_FALSE(decodePayload(QString::fromLatin1(text))) << text;
}

} // namespace
} // namespace velmora
