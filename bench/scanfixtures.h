#pragma once

#include "tests/support/scangenerator.h"

#include <QList>
#include <QString>

namespace velmora::bench {

// One scanned stack: the test its sheets belong to, the PDF the scanner
// made, and what was filled in on each page.
struct ScanStack
{
    QString test;
    QString pdf;
    QList<test::GeneratedPage> pages;
};

// The scans of the scan benchmarks, made once on first use by the tests'
// seeded scan generator from the fixture tests (copies in the benchmarks'
// folder).
struct ScanFixtureSet
{
    // 30 papers of 40 questions, one sheet each, scanned at 200 dpi with
    // mild distortion and nothing planted for review: one PDF.
    ScanStack classSet;
    // The distorted corpus: papers of multiple-choice and True-False
    // questions (some of two sheet pages) and papers of write-in questions,
    // at 150 to 300 dpi, with light check marks, erasures, faint marks and
    // double marks, some pages upside down.
    QList<ScanStack> corpus;
    QString error; // why they could not be made
};

const ScanFixtureSet &ScanFixtures();

} // namespace velmora::bench
