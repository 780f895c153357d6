#pragma once

#include <QtGlobal>

namespace velmora::fuzz {

// Qt warnings such as a QBuffer seek past the end of damaged input are
// expected on most fuzz inputs; printing them would slow every run down.
inline void SilenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

} // namespace velmora::fuzz
