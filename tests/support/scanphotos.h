#pragma once

// Seeded phone photos of filled answer sheets, with what was filled on them.
//
//   PhotoPlan plan;
//   plan.papers = {{238, 40}};
//   plan.turns = {90};
//   QList<GeneratedPhoto> photos;
//   ASSERT_TRUE(generatePhotos(state, plan, photos));
//   ScanFile::fromData(photos[0].jpeg, "photo.jpg") ... scoreReadings(pagesOf(photos), readings)
//
// Each sheet page is filled as generateScans fills it, then laid on a table
// and photographed: the page anywhere in the picture with the table round
// it, seen at an angle (a perspective of up to maxTilt degrees), turned as
// the photographer held the phone, the paper slightly curled, lit unevenly
// with a shadow across it, with the noise and JPEG compression of a phone.

#include "base/appstate.h"
#include "base/status.h"
#include "tests/support/scangenerator.h"

#include <QByteArray>
#include <QList>

namespace velmora::test {

struct PhotoPlan
{
    QList<Serial> papers;
    int studentDigits = 8;
    quint32 seed = 1;
    double megapixels = 12;  // the picture, 4:3
    double maxTilt = 25;     // degrees the phone leans away from square above the page
    double fill = 0.8;       // the page's larger side across this share of the picture, at most
    double shadow = 0.45;    // the light lost in the shadow's dark side, at most
    double light = 1.0;      // the whole picture's exposure
    double curl = 1.2;       // millimetres the paper's middle stands off its flat place, at most
    int quality = 0;         // JPEG quality; 0 for a phone's, 85 to 92
    QList<int> turns{0};     // the page's turn in the picture, taken round per page: 0, 90, 180, 270
    int exifOrientation = 1; // written in the JPEG; other than 1, the pixels are stored turned to match
};

struct GeneratedPhoto
{
    GeneratedPage page; // what was filled, the turn as the picture is shown; image left null
    QByteArray jpeg;    // the photo as the phone wrote it
    QSize size;         // of the picture as shown
};

// Photographs the filled sheet pages of plan.papers of the loaded test, in
// paper and page order.
Status generatePhotos(AppState &state, const PhotoPlan &plan, QList<GeneratedPhoto> &photos);

// The pages of photos, to score readings against (scoreReadings).
QList<GeneratedPage> pagesOf(const QList<GeneratedPhoto> &photos);

} // namespace velmora::test
