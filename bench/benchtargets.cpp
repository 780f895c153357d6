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
    Target{"BM_SaveInPlace", "Save an edited question (in place)", 5 * kMs, 0},
    Target{"BM_SaveMoved", "Save an edited question (moved to the end)", 5 * kMs, 0},
    Target{"BM_CliClassSet", "velmora-cli paper --copies 30, whole process", 0.5, 0},
    Target{"BM_CliKey999", "velmora-cli key, 999 questions, whole process", 0.2, 80},
    Target{"BM_Startup", "Program start to main window (offscreen)", 0.4, 80},
};

} // namespace

const Target *FindTarget(const std::string &benchmark)
{
    for (const Target &target : kTargets) {
        if (benchmark == target.benchmark)
            return &target;
    }
    return nullptr;
}

} // namespace velmora::bench
