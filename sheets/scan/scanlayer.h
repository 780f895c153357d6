#pragma once

// The scan layer as the program and the command-line tool reach it: the
// entry points of sheets/scan/, in a module (velmora_scan) loaded the first
// time a scan is read or a sheet with its code is drawn. Only that module
// maps OpenCV, ZXing and Poppler, so a process that draws no sheet and reads
// no scan never loads them. Each entry point takes the arguments of the
// function of the same name and does what that function does.

#include "base/appstate.h"
#include "base/progress.h"
#include "base/status.h"
#include "sheets/scan/returnedpdf.h"
#include "sheets/scan/scanpages.h"
#include "sheets/scan/sheetimages.h"
#include "sheets/scan/sheetpdf.h"
#include "sheets/scan/sheetreader.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QIODevice;

namespace velmora {

class Surface;

class ScanLayer
{
public:
    // Raised whenever the entry points below change, so that a module of
    // another build is refused rather than called.
    static constexpr int kVersion = 5;

    // Drawing and printing answer sheets (sheetpdf.h).
    virtual Status printAnswerSheets(AppState &state, Surface &surface, QSizeF areaMm, const QList<Serial> &papers,
                                     int studentDigits, bool withPapers, const Progress &progress = {},
                                     const QList<ClassStudent> &students = {}) const = 0;
    virtual Status renderSheetsToPdf(AppState &state, const QList<Serial> &papers, int studentDigits,
                                     bool withPapers, QIODevice &device,
                                     const QPageLayout &layout = defaultPaperPageLayout(),
                                     const Progress &progress = {},
                                     const QList<ClassStudent> &students = {}) const = 0;

    // Reading scans (sheetreader.h, scanpages.h).
    virtual QList<PageReading> readScans(const QStringList &files, const ScanLayouts &layouts,
                                         const Progress &progress = {}) const = 0;
    virtual void forEachScanPage(const QStringList &files,
                                 const std::function<void(ScanPage &&)> &visit) const = 0;
    // ScanFile::open and ScanFile::page.
    virtual ScanFile openScanFile(const QString &path) const = 0;
    virtual ScanPage scanFilePage(const ScanFile &file, int index) const = 0;

    // Pictures of scanned pages (sheetimages.h).
    virtual QImage cropFrameRect(const QImage &page, const std::array<double, 9> &frameToImage, const QRectF &rect,
                                 double pxPerMm) const = 0;
    virtual QImage annotateSheetPage(const QImage &page, const std::array<double, 9> &frameToImage,
                                     const SheetPage &layout, const QList<SheetAnswer> &answers) const = 0;

    // Graded sheets back to the students (returnedpdf.h).
    virtual Status writeReturnedSheets(const QString &folder, const QList<ReturnedSheet> &sheets,
                                       const QList<PageReading> &readings, const LayoutLookup &layouts,
                                       const QString &testName, WriteFailureText failure = fileErrorMessage) const = 0;

protected:
    ~ScanLayer() = default;
};

// The scan layer, loading its module on the first call; the module stays
// loaded until the process ends. Safe to call from several threads at once.
// The module is looked for beside the program (the build tree), then in the
// installed modules folder (lib/velmora/modules beside bin); when it cannot be
// loaded, layer is left as it was and the error says where it was looked for
// and why it failed.
Status loadScanLayer(const ScanLayer *&layer);

// Calls work with the scan layer, or returns why it could not be loaded.
Status withScanLayer(const std::function<Status(const ScanLayer &)> &work);

// Looks for the module in folder before the usual places, for a program that
// does not sit beside it (a test program). Has no effect once it is loaded.
void setScanModuleFolder(const QString &folder);

// The one function the module exports, by this name: its entry points when
// version is ScanLayer::kVersion, null otherwise.
inline constexpr char kScanLayerEntryName[] = "velmora_scan_layer";
using ScanLayerEntry = const ScanLayer *(*)(int version);

} // namespace velmora
