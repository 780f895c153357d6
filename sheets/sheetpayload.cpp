#include "sheets/sheetpayload.h"

namespace velmora {

QString testIdentity(const TestHeader &)
{
    return {};
}

QString encodePayload(const SheetPayload &)
{
    return {};
}

std::optional<SheetPayload> decodePayload(const QString &)
{
    return std::nullopt;
}

} // namespace velmora
