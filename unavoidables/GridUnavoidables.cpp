// Search form of the sets: the chosen disjoint collection first, then the
// other sets in set order up to the cap of the build's mask width.
#include "unavoidables/GridUnavoidables.h"

#include <cstdio>
#include <cstring>

#include "core/GridFile.h"

SearchSet makeSearchSet(const UnavoidableSet& set) {
    SearchSet record;
    record.size = set.size;
    std::uint32_t mask[3] = {0, 0, 0};
    for (int k = 0; k < set.size && k < SearchSet::kMaxCells; ++k) {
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
    (void)externalFileName;
    (void)additionalCap;
    if (!readGridFile(gridFileName, gridText)) return false;
    if (!isValidCompletedGrid(gridText, RunSettings::ruleSet())) {
        std::printf("The grid in %s is not a valid completed grid under the chosen rules.\n",
                    gridFileName.c_str());
        std::fflush(stdout);
        return false;
    }
    return true;
}
