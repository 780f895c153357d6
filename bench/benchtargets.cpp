#include "bench/benchtargets.h"

#include <array>

namespace velmora::bench {

namespace {

constexpr double kMs = 1e-3;

constexpr std::array kTargets = {
    Target{"BM_LoadTest1000", "Load a 1,000-question test", 2 * kMs, 0},
    Target{"BM_Draw999of1000", "Draw 999 of 1,000, every question read", 30 * kMs, 0},
    Target{"BM_Draw40of40", "Draw 40 of 40, every question read", 5 * kMs, 0},
    Target{"BM_AnswerKey999WriteIn", "Answer key, 999 write-in questions, font metrics", 100 * kMs, 0},
    Target{"BM_AnswerKey999Mixed", "Answer key, 999 MC/TF questions, font metrics", 100 * kMs, 0},
    Target{"BM_Pdf40", "PDF of a 40-question paper", 50 * kMs, 0},
    Target{"BM_Pdf999", "PDF of a 999-question paper", 1.0, 0},
    Target{"BM_ClassSetPdf", "PDF of a class set, 30 papers of 40, every core", 0.2, 0},
    Target{"BM_SaveInPlace", "Save an edited question (in place)", 5 * kMs, 0},
    Target{"BM_SaveMoved", "Save an edited question (moved to the end)", 5 * kMs, 0},
    Target{"BM_CliClassSet", "velmora-cli paper --copies 30, whole process", 0.5, 0},
    Target{"BM_CliKey999", "velmora-cli key, 999 questions, whole process", 0.2, 80},
    Target{"BM_Startup", "Program start to main window (offscreen)", 0.4, 80},
    // At least 20 sheets a second.
    Target{"BM_CliScan30", "velmora-cli scan, 30 sheets in a 200-dpi PDF, whole process", 1.5, 0},
    Target{"BM_Report300", "Report of 300 sheets: three results files joined, statistics, PDF", 0.5, 0},
    Target{"BM_PhotoRead12MP", "Read a 12-megapixel phone photo of a sheet (JPEG decoded, one core)", 150 * kMs, 0},
};

constexpr std::array kFigureTargets = {
    FigureTarget{"BM_ScanCorpus", "identified_pct", "  sheet pages identified", "%.2f %%", 100, true},
    FigureTarget{"BM_ScanCorpus", "right_pct", "  positions read right (or flagged where planted)", "%.2f %%", 99.9,
                 true},
    FigureTarget{"BM_ScanCorpus", "wrong_unflagged", "  wrong readings without a review flag", "%.0f", 0, false},
    FigureTarget{"BM_ScanCorpus", "students_wrong", "  student numbers read wrong without a flag", "%.0f", 0, false},
    FigureTarget{"BM_PhotoRead12MP", "identified", "  photo identified", "%.0f", 1, true},
    FigureTarget{"BM_PhotoRead12MP", "wrong_unflagged", "  wrong readings without a review flag", "%.0f", 0, false},
};

} // namespace

std::vector<const FigureTarget *> FindFigureTargets(const std::string &benchmark)
{
    std::vector<const FigureTarget *> found;
    for (const FigureTarget &target : kFigureTargets) {
        if (benchmark == target.benchmark)
            found.push_back(&target);
    }
    return found;
}

const Target *FindTarget(const std::string &benchmark)
{
    for (const Target &target : kTargets) {
        if (benchmark == target.benchmark)
            return &target;
    }
    return nullptr;
}

} // namespace velmora::bench
