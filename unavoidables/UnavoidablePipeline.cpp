// Preparation of one grid's sets. The order of the steps is fixed: the cache
// branch (taken only when the cache's sidecar vouches for it) skips every
// finder; the external sets join after the cache file has been written, so
// they never reach it.
#include "unavoidables/UnavoidablePipeline.h"

#include <algorithm>
#include <cstdio>

#include "core/RunSettings.h"
#include "unavoidables/CacheFile.h"
#include "unavoidables/DisjointSets.h"
#include "unavoidables/PairAndRegionSets.h"
#include "unavoidables/PatternSets.h"
#include "unavoidables/SetFile.h"
#include "unavoidables/TemplateCatalogue.h"
#include "unavoidables/TemplateSearch.h"

namespace {

void endLine(std::FILE* messages) {
    std::fputc('\n', messages);
    std::fflush(messages);
}

int countSizeFourOrSix(const UnavoidableSetList& sets) {
    int count = 0;
    for (const UnavoidableSet& set : sets)
        count += set.size == 4 || set.size == 6;
    return count;
}

} // namespace

void normalise(UnavoidableSetList& sets, const char* gridText) {
    sortAndRemoveDuplicates(sets);
    keepOnlyUnavoidable(sets, gridText);
}

PreparedSets prepareUnavoidableSets(const char* gridText, const std::string& gridFileName,
                                    const std::optional<std::string>& externalFileName,
                                    const PipelineOptions& options) {
    PreparedSets prepared;
    std::FILE* const messages = options.messages;
    UnavoidableSetList& sets = prepared.sets;
    const std::string cacheFileName = deriveCacheFileName(gridFileName);

    CacheRead cached;
    if (options.useCacheFile) {
        cached = readCacheFile(cacheFileName, gridText, RunSettings::ruleSet());
        if (cached.state != CacheState::Valid && cached.state != CacheState::Missing) {
            std::fprintf(messages, "Not using the cache file %s: %s.", cacheFileName.c_str(),
                         cacheRefusalReason(cached.state));
            endLine(messages);
        }
    }
    if (cached.state == CacheState::Valid) {
        sets = std::move(cached.sets);
        normalise(sets, gridText);
        std::fprintf(messages,
                     "Read %d unavoidable sets from %s (will not compute\n"
                     "unavoidable sets again, please delete the file %s to\n"
                     "compute the unavoidable sets for this grid from scratch).",
                     static_cast<int>(sets.size()), cacheFileName.c_str(), cacheFileName.c_str());
        endLine(messages);
        endLine(messages);
        prepared.sizeFourOrSix = countSizeFourOrSix(sets);
    } else {
        sets.clear(); // a cache file of no line adds nothing, but be sure
        const bool full = RunSettings::fullUnavoidables();
        if (options.announceBeforeFinders) {
            std::fprintf(messages,
                         full ? "Finding unavoidable sets (this takes about two minutes on a 2 GHz "
                                "computer).\n"
                              : "Finding only a smaller collection of unavoidable sets (which is "
                                "quicker).\n");
            std::fflush(messages);
        }
        int grid[81];
        int transposed[81];
        for (int p = 0; p < 81; ++p)
            grid[p] = gridText[p] - '0';
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                transposed[9 * r + c] = grid[9 * c + r];

        findPatternSets(grid, sets, false);
        findPatternSets(transposed, sets, true);
        normalise(sets, gridText);
        prepared.sizeFourOrSix = static_cast<int>(sets.size());

        int gridCopy[81];
        std::copy(grid, grid + 81, gridCopy);
        findPairAndRegionSets(gridCopy, sets);

        if (full) {
            if (!options.announceBeforeFinders) {
                std::fprintf(messages,
                             "Finding unavoidable sets (this takes about two minutes on a 2 GHz "
                             "computer).\n");
                std::fflush(messages);
            }
            if (messages == stdout) {
                findTemplateSets(grid, sets, false);
                findTemplateSets(transposed, sets, true);
            } else {
                matchTemplates(TemplateScan::fast, 0, kTemplateCount, grid, sets, false);
                matchTemplates(TemplateScan::fast, 0, kTemplateCount, transposed, sets, true);
            }
            endLine(messages);
            endLine(messages);
            if (options.useCacheFile) {
                normalise(sets, gridText);
                writeCacheFile(cacheFileName, gridText, RunSettings::ruleSet(), sets);
            }
        }
    }

    if (externalFileName) {
        const int externalLines = readSetFile(*externalFileName, sets);
        if (options.reportExternalFile && externalLines > 0) {
            std::fprintf(messages, "Read %d additional unavoidable sets from %s", externalLines,
                         externalFileName->c_str());
            endLine(messages);
        }
        // Sets the user handed in that cannot be read are always worth a line.
        if (externalLines < 0) {
            std::fprintf(messages, "Unable to read external unavoidables from file %s.",
                         externalFileName->c_str());
            endLine(messages);
        }
    }
    normalise(sets, gridText);
    return prepared;
}

ComputedSets computeUnavoidableSets(const char* gridText, bool fullUnavoidables,
                                    const UnavoidableSetList& extraSets) {
    // The steps and their order are those of the compute branch above, so
    // both give the same sets; the template search runs without its
    // progress characters.
    ComputedSets computed;
    UnavoidableSetList& sets = computed.sets;
    int grid[81];
    int transposed[81];
    for (int p = 0; p < 81; ++p)
        grid[p] = gridText[p] - '0';
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            transposed[9 * r + c] = grid[9 * c + r];

    findPatternSets(grid, sets, false);
    findPatternSets(transposed, sets, true);
    normalise(sets, gridText);
    computed.sizeFourOrSix = static_cast<int>(sets.size());

    int gridCopy[81];
    std::copy(grid, grid + 81, gridCopy);
    findPairAndRegionSets(gridCopy, sets);
    if (fullUnavoidables) {
        matchTemplates(TemplateScan::fast, 0, kTemplateCount, grid, sets, false);
        matchTemplates(TemplateScan::fast, 0, kTemplateCount, transposed, sets, true);
    }
    sets.insert(sets.end(), extraSets.begin(), extraSets.end());
    normalise(sets, gridText);
    computed.chosen = chooseDisjointCollection(sets);
    return computed;
}
