#pragma once

#include "sheets/sheetlayout.h"

#include <QString>

namespace velmora {

// The QR code of a sheet page: payload in the code's own alphanumeric form,
// error correction level Q (about a quarter of the code may be lost to a
// stray mark), without quiet zone (the layout keeps that white). An empty
// matrix when payload cannot be encoded.
CodeMatrix encodeSheetCode(const QString &payload);

} // namespace velmora
