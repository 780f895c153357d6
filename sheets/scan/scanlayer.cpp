// Finds and loads the scan module; linked into the program and the
// command-line tool, which never link the scan code itself.

#include "sheets/scan/scanlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

namespace velmora {

namespace {

// The module's base name; QLibrary adds what the platform puts around it
// (libvelmora_scan.so, velmora_scan.dll).
const QString kModuleName = QStringLiteral("velmora_scan");

struct ModuleState
{
    QMutex mutex;
    const ScanLayer *layer = nullptr;
    QString firstFolder;
};

ModuleState &moduleState()
{
    static ModuleState state;
    return state;
}

// Where the module is looked for, in order.
QStringList moduleFolders(const QString &firstFolder)
{
    QStringList folders;
    if (!firstFolder.isEmpty())
        folders.append(firstFolder);
    const QString programFolder = QCoreApplication::applicationDirPath();
    folders.append(programFolder);
    folders.append(QDir::cleanPath(programFolder + QLatin1Char('/') + QStringLiteral(VELMORA_SCAN_MODULE_DIR)));
    folders.removeDuplicates();
    return folders;
}

// The module's entry points from folder, or null with why not in error.
const ScanLayer *loadFrom(const QString &folder, QString &error)
{
    QLibrary library(QDir(folder).filePath(kModuleName));
    if (!library.load()) {
        error = library.errorString();
        return nullptr;
    }
    const auto entry = reinterpret_cast<ScanLayerEntry>(library.resolve(kScanLayerEntryName));
    const ScanLayer *layer = entry != nullptr ? entry(ScanLayer::kVersion) : nullptr;
    if (layer == nullptr) {
        error = QStringLiteral("%1 belongs to another version of Velmora")
                    .arg(QDir::toNativeSeparators(library.fileName()));
        library.unload();
    }
    // Once loaded the module stays: what it returned (layouts, files) may
    // still run its code.
    return layer;
}

} // namespace

Status loadScanLayer(const ScanLayer *&layer)
{
    ModuleState &state = moduleState();
    QMutexLocker lock(&state.mutex);
    if (state.layer == nullptr) {
        QStringList errors;
        for (const QString &folder : moduleFolders(state.firstFolder)) {
            QString error;
            state.layer = loadFrom(folder, error);
            if (state.layer != nullptr)
                break;
            errors.append(error);
        }
        if (state.layer == nullptr) {
            return Status::error(
                QStringLiteral("Answer sheets and scans need the module %1, which could not be loaded: %2")
                    .arg(kModuleName, errors.join(QStringLiteral("; "))));
        }
    }
    layer = state.layer;
    return Status::ok();
}

Status withScanLayer(const std::function<Status(const ScanLayer &)> &work)
{
    const ScanLayer *layer = nullptr;
    if (Status loaded = loadScanLayer(layer); !loaded)
        return loaded;
    return work(*layer);
}

void setScanModuleFolder(const QString &folder)
{
    ModuleState &state = moduleState();
    QMutexLocker lock(&state.mutex);
    state.firstFolder = folder;
}

} // namespace velmora
