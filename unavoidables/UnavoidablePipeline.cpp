// Preparation of one grid's sets. The order of the steps is fixed: the cache
// branch (taken only when the cache's sidecar vouches for it) skips every
// finder; the external sets join after the cache file has been written, so
// they never reach it.
#include "unavoidables/UnavoidablePipeline.h"

#include "core/Geometry.h"
#include "unavoidables/CacheFile.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/PairAndRegionSets.h"
#include "unavoidables/PatternSets.h"
#include "unavoidables/SetFile.h"
#include "unavoidables/TemplateCatalogue.h"
#include "unavoidables/TemplateSearch.h"

namespace {

int countSizeFourOrSix(const UnavoidableSetList& sets) {
    int count = 0;
    for (const UnavoidableSet& set : sets)
        count += set.size == 4 || set.size == 6;
    return count;
}

// The grid as digits 1..9, row-major, and its transpose.
struct GridDigits {
    int grid[81];
    int transposed[81];
    explicit GridDigits(const char* gridText) {
        for (int p = 0; p < 81; ++p)
            grid[p] = gridText[p] - '0';
        for (int p = 0; p < 81; ++p)
            transposed[p] = grid[kGeometry.transposed[p]];
    }
};

// The pattern finder on the grid and its transpose, normalised; returns the
// number of these sets (all of 4 or 6 cells). Then the pair and region finder.
int findQuickSets(const GridDigits& digits, const char* gridText, RuleSet rules,
                  UnavoidableSetList& sets) {
    findPatternSets(digits.grid, sets, false);
    findPatternSets(digits.transposed, sets, true);
    normalise(sets, gridText, rules);
    const int sizeFourOrSix = static_cast<int>(sets.size());
    findPairAndRegionSets(digits.grid, sets);
    return sizeFourOrSix;
}

} // namespace

void normalise(UnavoidableSetList& sets, const char* gridText, RuleSet rules) {
    sortAndRemoveDuplicates(sets);
    keepOnlyUnavoidable(sets, gridText, rules);
}

PreparedSets prepareUnavoidableSets(const char* gridText, const std::string& gridFileName,
                                    const std::optional<std::string>& externalFileName,
                                    const RunConfig& config, const PipelineOptions& options,
                                    PipelineEvents& events) {
    PreparedSets prepared;
    UnavoidableSetList& sets = prepared.sets;
    const RuleSet rules = config.rules;
    const std::string cacheFileName = deriveCacheFileName(gridFileName, rules);

    Result<UnavoidableSetList, CacheError> cached =
        fail(CacheState::Missing, "the cache file is not used");
    if (options.useCacheFile) {
        cached = readCacheFile(cacheFileName, gridText, rules);
        if (!cached && cached.error().reason != CacheState::Missing)
            events.cacheRefused(cacheFileName, cached.error().reason);
    }
    if (cached) {
        sets = std::move(cached).value();
        normalise(sets, gridText, rules);
        events.cacheRead(cacheFileName, static_cast<int>(sets.size()));
        prepared.sizeFourOrSix = countSizeFourOrSix(sets);
    } else {
        sets.clear(); // a cache file of no line adds nothing, but be sure
        const bool full = config.fullUnavoidables;
        events.findersStarted(full);
        const GridDigits digits(gridText);
        prepared.sizeFourOrSix = findQuickSets(digits, gridText, rules, sets);
        if (full) {
            events.templateSearchStarted();
            findTemplateSets(digits.grid, sets, false, events);
            findTemplateSets(digits.transposed, sets, true, events);
            events.templateSearchFinished();
            if (options.useCacheFile) {
                normalise(sets, gridText, rules);
                // A cache that cannot be written costs only the next run's
                // time: the sets are found again then.
                (void)writeCacheFile(cacheFileName, gridText, rules, sets);
            }
        }
    }

    if (externalFileName) {
        if (const Result<int> externalLines = readSetFile(*externalFileName, sets))
            events.externalFileRead(*externalFileName, externalLines.value());
        else
            events.externalFileUnreadable(*externalFileName);
    }
    normalise(sets, gridText, rules);
    return prepared;
}

ComputedSets computeUnavoidableSets(const char* gridText, RuleSet rules, bool fullUnavoidables,
                                    const UnavoidableSetList& extraSets) {
    // The steps and their order are those of the compute branch above, so
    // both give the same sets.
    ComputedSets computed;
    UnavoidableSetList& sets = computed.sets;
    const GridDigits digits(gridText);
    computed.sizeFourOrSix = findQuickSets(digits, gridText, rules, sets);
    if (fullUnavoidables) {
        matchTemplates(TemplateScan::fast, 0, kTemplateCount, digits.grid, sets, false);
        matchTemplates(TemplateScan::fast, 0, kTemplateCount, digits.transposed, sets, true);
    }
    sets.insert(sets.end(), extraSets.begin(), extraSets.end());
    normalise(sets, gridText, rules);
    computed.chosen = chooseDisjointCollection(sets);
    return computed;
}

ComputedSets computeUnavoidableSets(const Grid& grid, bool fullUnavoidables,
                                    const UnavoidableSetList& extraSets) {
    return computeUnavoidableSets(grid.text(), grid.rules(), fullUnavoidables, extraSets);
}
