// Search form of the sets: the chosen disjoint collection first, then the
// other sets in set order up to the cap of the build's mask width.
#include "unavoidables/GridUnavoidables.h"

#include <cstring>

#include "core/GridFile.h"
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

    return static_cast<int>(sets.size()) == setCount;
}

int GridUnavoidables::appendSets(const UnavoidableSetList& more) {
    sets.resize(static_cast<std::size_t>(setCount));
    int appended = 0;
    for (const UnavoidableSet& set : more)
        if (set.size >= 1 && set.size <= SearchSet::kMaxCells) {
            sets.push_back(makeSearchSet(set));
            ++appended;
        }
    setCount += appended;
    return appended;
}

bool GridUnavoidables::load(const std::string& gridFileName,
                            const std::optional<std::string>& externalFileName, int additionalCap,
                            const RunConfig& config, GridLoadEvents& events) {
    const Result<GridLine, GridFileError> line = readGridFile(gridFileName);
    if (!line) {
        events.gridFileRefused(gridFileName, line.error());
        return false;
    }
    std::memcpy(gridText, line.value().text, sizeof gridText);
    if (!isValidCompletedGrid(gridText, config.rules)) {
        events.gridInvalid(gridFileName);
        return false;
    }
    cacheFileName = deriveCacheFileName(gridFileName, config.rules);

    PipelineOptions pipeline;
    pipeline.useCacheFile = isRegularFile(gridFileName);
    PreparedSets prepared =
        prepareUnavoidableSets(gridText, gridFileName, externalFileName, config, pipeline, events);
    // A search record holds at most 24 cells; larger sets (only a set file can
    // bring them) leave before the disjoint collection is chosen, so that the
    // collection and the search see the same sets.
    const std::size_t before = prepared.sets.size();
    std::erase_if(prepared.sets,
                  [](const UnavoidableSet& set) { return set.size > SearchSet::kMaxCells; });
    if (const std::size_t dropped = before - prepared.sets.size(); dropped > 0)
        events.largeSetsIgnored(static_cast<int>(dropped), SearchSet::kMaxCells);
    events.setsFound(static_cast<int>(prepared.sets.size()), prepared.sizeFourOrSix);

    const std::vector<int> chosen = chooseDisjointCollection(prepared.sets);
    events.collectionChosen(static_cast<int>(chosen.size()));
    if (static_cast<int>(prepared.sets.size()) > static_cast<int>(chosen.size()) + additionalCap)
        events.additionalSetsCut(additionalCap);
    if (!assign(gridText, prepared.sets, chosen, additionalCap)) {
        events.recordsInconsistent();
        return false;
    }
    return true;
}
