// Branch list of the first clues.
#include "search/BranchList.h"

#include <string>

namespace {

// Clamps into 0..mcn: with an mcn of 12, depth 20 gives 12 and -3 gives 0.
int cappedDepth(const GridUnavoidables& unavoidables, int depth) {
    const int mcn = unavoidables.mcn;
    return depth < 0 ? 0 : depth > mcn ? mcn : depth;
}

} // namespace

bool writeBranchList(const GridUnavoidables& unavoidables, int depth, std::FILE* out) {
    const int sets = cappedDepth(unavoidables, depth);
    // An odometer over the positions, the last set turning fastest.
    int positions[81] = {};
    std::string line;
    for (;;) {
        line.clear();
        for (int i = 0; i < sets; ++i) {
            if (i > 0) line += ' ';
            line += std::to_string(unavoidables.sets[i].cells[positions[i]]);
        }
        line += '\n';
        if (std::fputs(line.c_str(), out) < 0) return false;
        int i = sets - 1;
        // Carries leftwards: with set sizes 2 and 3, positions 0,2 become 1,0. From 1,2 both wrap
        // and i ends at -1, as it does at once with no sets.
        while (i >= 0 && ++positions[i] == unavoidables.sets[i].size)
            positions[i--] = 0;
        if (i < 0) break;
    }
    // Output is buffered, so a write error may first show at this flush.
    return std::fflush(out) == 0 && !std::ferror(out);
}
