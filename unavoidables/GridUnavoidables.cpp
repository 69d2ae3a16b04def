// Search form of the sets: the chosen disjoint collection first, then the
// other sets in set order up to the cap of the build's mask width.
#include "unavoidables/GridUnavoidables.h"

#include <cstdio>
#include <cstring>

#include "core/GridFile.h"
#include "core/RunSettings.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/SetFile.h"
#include "unavoidables/UnavoidablePipeline.h"

SearchSet makeSearchSet(const UnavoidableSet& set) {
    // Callers keep sets of more than kMaxCells cells away; the clamp only
    // guarantees that a record never claims cells it does not hold.
    SearchSet record;
    record.size = set.size < SearchSet::kMaxCells ? set.size : SearchSet::kMaxCells;
    std::uint32_t mask[3] = {0, 0, 0};
    for (int k = 0; k < record.size; ++k) {
        record.cells[k] = set.cells[k];
        const int position = codeToPosition(set.cells[k]);
        mask[position / 32] |= 1u << (position % 32);
        std::memcpy(record.prefixMasks[k], mask, sizeof mask);
    }
    return record;
}

bool GridUnavoidables::assign(const char* grid, const UnavoidableSetList& normalised,
                              const std::vector<int>& chosen, int additionalCap) {
    std::memmove(gridText, grid, 81);
    gridText[81] = '\0';
    const int setTotal = static_cast<int>(normalised.size());
    mcn = static_cast<int>(chosen.size());
    setCount = setTotal < mcn + additionalCap ? setTotal : mcn + additionalCap;

    sets.clear();
    sets.reserve(setCount);
    std::vector<bool> taken(normalised.size(), false);
    for (int index : chosen) {
        sets.push_back(makeSearchSet(normalised[index]));
        taken[index] = true;
    }
    for (int index = 0; index < setTotal && static_cast<int>(sets.size()) < setCount; ++index)
        if (!taken[index]) sets.push_back(makeSearchSet(normalised[index]));

    if (static_cast<int>(sets.size()) != setCount) {
        std::printf("There's something wrong ... \n");
        std::fflush(stdout);
        return false;
    }
    return true;
}

bool GridUnavoidables::load(const std::string& gridFileName,
                            const std::optional<std::string>& externalFileName, int additionalCap) {
    if (!readGridFile(gridFileName, gridText)) return false;
    if (!isValidCompletedGrid(gridText, RunSettings::ruleSet())) {
        std::printf("The grid in %s is not a valid completed grid under the chosen rules.\n",
                    gridFileName.c_str());
        std::fflush(stdout);
        return false;
    }
    cacheFileName = deriveCacheFileName(gridFileName);

    PipelineOptions pipeline;
    pipeline.useCacheFile = isRegularFile(gridFileName);
    PreparedSets prepared =
        prepareUnavoidableSets(gridText, gridFileName, externalFileName, pipeline);
    // A search record holds at most 24 cells; larger sets (only a set file can
    // bring them) leave before the disjoint collection is chosen, so that the
    // collection and the search see the same sets.
    const std::size_t before = prepared.sets.size();
    std::erase_if(prepared.sets,
                  [](const UnavoidableSet& set) { return set.size > SearchSet::kMaxCells; });
    if (const std::size_t dropped = before - prepared.sets.size(); dropped > 0) {
        std::printf("Ignoring %d unavoidable sets of more than %d cells.\n",
                    static_cast<int>(dropped), SearchSet::kMaxCells);
    }

    std::printf("Found %d unavoidable sets (%d of size 4 or 6).\n",
                static_cast<int>(prepared.sets.size()), prepared.sizeFourOrSix);
    std::fflush(stdout);

    const std::vector<int> chosen = chooseDisjointCollection(prepared.sets);
    std::printf("The maximum # of disjoint unavoidable sets (max clique number -- MCN) is %d.\n",
                static_cast<int>(chosen.size()));
    std::fflush(stdout);

    if (static_cast<int>(prepared.sets.size()) > static_cast<int>(chosen.size()) + additionalCap) {
        std::printf("NOTE: using only %d additional unavoidable sets (not counting those\n"
                    "unavoidable sets that belong to the max collection of pairwise\n"
                    "disjoint unavoidables).  Please use another version of sweeper\n"
                    "if this is not sufficient.\n",
                    additionalCap);
        std::fflush(stdout);
    }
    return assign(gridText, prepared.sets, chosen, additionalCap);
}
