// The preparation of one grid's unavoidable sets, shared by both programs:
// cache file or finders, the external file, normalisation. The programs
// differ only in the points that PipelineOptions names; each prints its own
// "Found" and MCN lines from the result. computeUnavoidableSets is the same
// computation as a function of values, for runs over many grids: no file,
// no message.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "unavoidables/UnavoidableSet.h"

struct PipelineOptions {
    // Read the cache file and write it after a full computation. The clue
    // search always does; the set tool only for its first accepted grid.
    bool useCacheFile = true;
    // Where the search message stands: before every finder, in a full or a
    // quick wording (clue search), or only for a full computation, just before
    // the template search (set tool).
    bool announceBeforeFinders = true;
    // Print what reading the external file gave (set tool).
    bool reportExternalFile = false;
    // Where the messages go. Elsewhere than standard output (a run whose
    // standard output carries JSON), the template search runs without its
    // progress characters.
    std::FILE* messages = stdout;
};

struct PreparedSets {
    UnavoidableSetList sets; // normalised: set order, no duplicates, all unavoidable
    int sizeFourOrSix = 0;   // sets of 4 or 6 cells found or read; external sets never count
};

// gridText: 81 digits of a valid completed grid. Prints the messages of the
// cache branch, the compute branch and, if asked, of the external file.
PreparedSets prepareUnavoidableSets(const char* gridText, const std::string& gridFileName,
                                    const std::optional<std::string>& externalFileName,
                                    const PipelineOptions& options);

// Applies sortAndRemoveDuplicates, then keepOnlyUnavoidable.
void normalise(UnavoidableSetList& sets, const char* gridText);

// The sets of one grid computed in memory: the finders (with the template
// search when fullUnavoidables is set), then extraSets (sets the caller read
// from an external file once for all grids), normalised; and one maximum
// collection of disjoint sets. Reads and writes no file and prints nothing,
// so it has no message to report. gridText: 81 digits of a valid completed
// grid under the rules in force.
struct ComputedSets {
    UnavoidableSetList sets; // normalised: set order, no duplicates, all unavoidable
    int sizeFourOrSix = 0;   // sets of 4 or 6 cells the pattern finder gave
    std::vector<int> chosen; // ascending indices into sets, pairwise disjoint; MCN = its size
};
ComputedSets computeUnavoidableSets(const char* gridText, bool fullUnavoidables,
                                    const UnavoidableSetList& extraSets = {});
