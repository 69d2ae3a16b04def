// The preparation of one grid's unavoidable sets, shared by both programs:
// cache file or finders, the external file, normalisation. The pipeline
// prints nothing: it tells its PipelineEvents what happens, and each program
// words those events its own way (and prints its own "Found" and MCN lines
// from the result). computeUnavoidableSets is the same computation for runs
// over many grids: no file, no event.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Grid.h"
#include "core/RuleSet.h"
#include "core/RunConfig.h"
#include "unavoidables/CacheFile.h"
#include "unavoidables/TemplateSearch.h"
#include "unavoidables/UnavoidableSet.h"

// What the preparation of one grid's sets tells, in this order: at most one
// of the two cache events; then, when the finders run, findersStarted and,
// for a full computation, templateSearchStarted, the 24 progress characters
// and templateSearchFinished; last, when an external file was named, one of
// the two external-file events. Every event does nothing unless overridden.
class PipelineEvents : public TemplateProgress {
  public:
    // A cache file exists but its sidecar does not vouch for it (state is
    // neither Valid nor Missing); its sets are computed afresh.
    virtual void cacheRefused(const std::string& /*cacheFileName*/, CacheState /*state*/) {}
    // setCount sets read from the cache file (after normalisation).
    virtual void cacheRead(const std::string& /*cacheFileName*/, int /*setCount*/) {}
    // The finders start; fullUnavoidables: the template search will run.
    virtual void findersStarted(bool /*fullUnavoidables*/) {}
    virtual void templateSearchStarted() {}
    void templateProgress(char /*symbol*/) override {}
    virtual void templateSearchFinished() {}
    // The external file gave `lines` lines (0 for an empty file).
    virtual void externalFileRead(const std::string& /*fileName*/, int /*lines*/) {}
    // The external file could not be opened.
    virtual void externalFileUnreadable(const std::string& /*fileName*/) {}

  protected:
    ~PipelineEvents() = default;
};

struct PipelineOptions {
    // Read the cache file and write it after a full computation. The clue
    // search always does; the set tool only for its first accepted grid.
    bool useCacheFile = true;
};

struct PreparedSets {
    UnavoidableSetList sets; // normalised: set order, no duplicates, all unavoidable
    int sizeFourOrSix = 0;   // sets of 4 or 6 cells found or read; external sets never count
};

// gridText: 81 digits of a valid completed grid under config.rules. The
// cache file is the one of gridFileName under those rules; the template
// search runs when config.fullUnavoidables is set.
PreparedSets prepareUnavoidableSets(const char* gridText, const std::string& gridFileName,
                                    const std::optional<std::string>& externalFileName,
                                    const RunConfig& config, const PipelineOptions& options,
                                    PipelineEvents& events);

// Applies sortAndRemoveDuplicates, then keepOnlyUnavoidable under the rules.
void normalise(UnavoidableSetList& sets, const char* gridText, RuleSet rules);

// The sets of one grid computed in memory: the finders (with the template
// search when fullUnavoidables is set), then extraSets (sets the caller read
// from an external file once for all grids), normalised under the rules;
// and one maximum collection of disjoint sets. Reads and writes no file and
// reports nothing. gridText: 81 digits of a valid completed grid under the
// rules.
struct ComputedSets {
    UnavoidableSetList sets; // normalised: set order, no duplicates, all unavoidable
    int sizeFourOrSix = 0;   // sets of 4 or 6 cells the pattern finder gave
    std::vector<int> chosen; // ascending indices into sets, pairwise disjoint; MCN = its size
};
ComputedSets computeUnavoidableSets(const char* gridText, RuleSet rules, bool fullUnavoidables,
                                    const UnavoidableSetList& extraSets = {});
// The same for a grid checked under its rules, which the sets then follow.
ComputedSets computeUnavoidableSets(const Grid& grid, bool fullUnavoidables,
                                    const UnavoidableSetList& extraSets = {});
