// Entry point of gridcat, the catalogue of essentially different grids:
// canonical forms, uniform random grids, ranges of the catalogue and their
// counts by automorphism count. Grids go to standard output, messages to
// standard error; bad input ends with status 1, command-line errors with 255.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "apps/gridcat/CatalogueIndexText.h"
#include "apps/gridcat/CommandLine.h"
#include "core/GridCatalogue.h"
#include "core/GridFile.h"
#include "core/GridSymmetry.h"
#include "core/RandomGrid.h"

namespace {

using SymmetryCounts = std::map<int, std::uint64_t>; // automorphism count -> grids

// Called just where catalogue indices are needed: canon with -index, list, and count with a range.
// The other commands run without parsing the text. On false the reason is already printed and the
// caller returns 1.
bool loadIndex(CatalogueIndex& index) {
    const Result<void> parsed = index.parse(kCatalogueIndexText);
    if (parsed) return true;
    std::fprintf(stderr, "gridcat: the compiled-in %s\n", parsed.message().c_str());
    return false;
}

// Standard output that cannot be written loses results: a failure.
int finish(int status) {
    // Both tests are needed: fflush reports data still in the buffer that cannot be written, while
    // ferror remembers a failure from an earlier write. Either one replaces the status passed in.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("gridcat: standard output could not be written\n", stderr);
        return 1;
    }
    return status;
}

// Works through the input one line at a time. A bad line is reported and skipped, and status then
// stays 1 to the end, so good lines still give their results while the exit status tells of the
// bad one.
int runCanon(const GridcatOptions& options) {
    std::FILE* in = stdin;
    if (!options.gridFileName.empty()) {
        in = std::fopen(options.gridFileName.c_str(), "rb");
        if (in == nullptr) {
            std::fprintf(stderr, "gridcat: cannot open %s\n", options.gridFileName.c_str());
            return 1;
        }
    }
    CatalogueIndex index;
    // The index is parsed before any grid is read, so a failure here leaves no partial output.
    if (options.printIndex && !loadIndex(index)) return 1;
    int status = 0;
    std::string line;
    std::uint64_t lineNumber = 0;
    for (;;) {
        line.clear();
        int ch = 0;
        // The line is read to its end but only 81 characters are kept, so a very long line costs
        // no memory and a carriage return after the digits is dropped.
        while ((ch = std::fgetc(in)) != EOF && ch != '\n')
            if (line.size() < 81) line.push_back(static_cast<char>(ch));
        // A last line without a newline still has text at end of file and is processed; the next
        // round then finds nothing and stops. An empty line in the middle ends in a newline, so it
        // does not stop the loop and is reported as too short.
        if (ch == EOF && line.empty()) break;
        // Rejected lines count too, so the numbers in messages match the lines of the input.
        ++lineNumber;
        // The length must be tested first, because isValidCompletedGrid gets a bare pointer and no
        // length.
        if (line.size() < 81 || !isValidCompletedGrid(line.c_str(), RuleSet::Standard)) {
            std::fprintf(stderr, "gridcat: line %llu: %s\n",
                         static_cast<unsigned long long>(lineNumber),
                         line.size() < 81 ? "shorter than 81 characters"
                                          : "not a completed grid (81 digits 1..9 by the rules)");
            status = 1;
            continue;
        }
        const CanonicalGrid canonical = canonicalForm(line);
        std::printf("%s %d", canonical.form.c_str(), canonical.automorphismCount);
        if (options.printIndex) {
            const std::int64_t at = catalogueIndexOf(index, canonical.form);
            // A negative index means the grid lies beyond the covered bands. A dash then holds the
            // place of the third column, so each output line keeps the same number of fields.
            if (at >= 0) {
                std::printf(" %lld", static_cast<long long>(at));
            } else {
                std::printf(" -");
                std::fprintf(stderr,
                             "gridcat: line %llu: the catalogue index compiled in covers the top "
                             "bands below %d only\n",
                             static_cast<unsigned long long>(lineNumber), index.coveredBands());
                status = 1;
            }
        }
        std::putchar('\n');
    }
    // fgetc returns EOF for a read error as well as for the end of the input, so the loop alone
    // cannot tell them apart.
    if (std::ferror(in)) {
        std::fprintf(stderr, "gridcat: error reading %s\n",
                     options.gridFileName.empty() ? "standard input"
                                                  : options.gridFileName.c_str());
        status = 1;
    }
    // Standard input was not opened here and is left open.
    if (in != stdin) std::fclose(in);
    return finish(status);
}

int runRandom(const GridcatOptions& options) {
    // Two 32-bit draws make the high and low halves of the seed. The cast has to come before the
    // shift, since shifting a 32-bit value by 32 is undefined.
    const std::uint64_t seed =
        options.seedGiven
            ? options.seed
            : (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    UniformGridSampler sampler(seed);
    for (std::uint64_t k = 0; k < options.count; ++k) {
        // A failed write ends the loop early, and finish then turns the stream's error into status
        // 1.
        if (std::printf("%s\n", sampler.next().c_str()) < 0) break;
    }
    return finish(0);
}

// Checks that from .. from + count - 1 lies in the catalogue and in the
// part the compiled-in index covers; prints why not.
bool rangeCovered(const CatalogueIndex& index, std::uint64_t from, std::uint64_t count) {
    // Comparing count with what is left after from avoids the sum from + count, which could wrap
    // for large arguments. An empty range at from == kCatalogueSize passes this test.
    if (from > kCatalogueSize || count > kCatalogueSize - from) {
        std::fprintf(stderr, "gridcat: the catalogue has %llu grids, indices 0 .. %llu\n",
                     static_cast<unsigned long long>(kCatalogueSize),
                     static_cast<unsigned long long>(kCatalogueSize - 1));
        return false;
    }
    // Has to come before the next check, whose message subtracts one from the covered grids and
    // bands and would make no sense at zero.
    if (index.coveredBands() == 0) {
        std::fputs("gridcat: the catalogue index compiled in covers no grid yet; make it with "
                   "gridcat index\n",
                   stderr);
        return false;
    }
    // The sum cannot wrap here, as the first check has limited it to kCatalogueSize.
    if (from + count > index.coveredGrids()) {
        std::fprintf(stderr,
                     "gridcat: the catalogue index compiled in covers indices 0 .. %llu (top "
                     "bands 0 .. %d) only; extend it with gridcat index\n",
                     static_cast<unsigned long long>(index.coveredGrids() - 1),
                     index.coveredBands() - 1);
        return false;
    }
    return true;
}

int runList(const GridcatOptions& options) {
    CatalogueIndex index;
    // The order matters: rangeCovered asks the index for its coverage, so the index must have been
    // parsed first.
    if (!loadIndex(index) || !rangeCovered(index, options.from, options.count)) return 1;
    bool written = true;
    walkCatalogueRange(index, options.from, options.count, [&](const char* grid, int) {
        // Writes exactly 81 characters by length, so the callback does not depend on a terminator
        // after the grid. Its result turns false at the first failed write, and written carries
        // that out to the exit status.
        written = std::fwrite(grid, 1, 81, stdout) == 81 && std::fputc('\n', stdout) != EOF;
        return written;
    });
    return finish(written ? 0 : 1);
}

// One piece of work of a parallel walk: a unit, with the grids of it that
// count (those at positions skip .. skip + take - 1 inside the unit).
struct UnitTask {
    int band = 0;
    int unit = 0;
    std::uint64_t skip = 0;
    // The default means no limit, so a task with skip 0 and this value counts its whole unit.
    std::uint64_t take = UINT64_MAX;
};

// What a parallel walk found: the grids of each task, and all of them by
// automorphism count.
struct WalkResult {
    // Indexed like the task list, whichever thread walked the task.
    std::vector<std::uint64_t> gridsPerTask;
    SymmetryCounts bySymmetries;
};

// Walks the tasks on the given number of threads. With progress set, a line
// on standard error tells each further hundredth of the tasks done.
WalkResult walkTasks(const std::vector<UnitTask>& tasks, int threads, bool progress) {
    WalkResult result;
    // Sized before any thread starts, so each thread can store into its own task's slot without a
    // lock and without the vector moving.
    result.gridsPerTask.assign(tasks.size(), 0);
    // Filled completely before the threads start, with one fourthRows call per band. The threads
    // then read it through at, which cannot insert; operator[] could change the map under the
    // others.
    std::map<int, std::vector<std::string>> rowsOfBand;
    for (const UnitTask& task : tasks)
        if (!rowsOfBand.count(task.band)) rowsOfBand[task.band] = fourthRows(task.band);
    std::atomic<std::size_t> next{0}, done{0};
    std::mutex merge;
    const auto started = std::chrono::steady_clock::now();
    // Run by each thread, the calling one included. It claims tasks until none is left and merges
    // its counts once at the end.
    auto work = [&]() {
        // Private to the thread, so counting a grid needs no lock. The size 649 lets the
        // automorphism count itself, up to 648, be the subscript.
        std::uint64_t counts[649] = {}; // this thread's grids by automorphism count
        for (;;) {
            // The atomic increment hands each task to exactly one thread, and a thread that
            // finishes a short unit simply takes the next one.
            const std::size_t at = next++;
            if (at >= tasks.size()) break;
            const UnitTask& task = tasks[at];
            std::uint64_t position = 0, taken = 0;
            walkCatalogueUnit(task.band, rowsOfBand.at(task.band)[task.unit],
                              [&](const char*, int symmetries) {
                                  if (position >= task.skip) {
                                      ++counts[symmetries];
                                      ++taken;
                                  }
                                  ++position;
                                  // The result is whether more grids are wanted. With skip 2 and
                                  // take 3, positions 0 and 1 pass uncounted, positions 2, 3 and 4
                                  // are counted, and the answer turns false after position 4.
                                  return position <= task.skip || taken < task.take;
                              });
            result.gridsPerTask[at] = taken;
            // Uses the value of this very increment, which no other thread gets, so each step in
            // the percentage is seen by one thread only.
            const std::size_t finished = ++done;
            // Integer division makes the percentage jump in steps. With 250 tasks, 2 finished
            // gives 0 and 3 finished gives 1, so the third one prints a line. With fewer than 100
            // tasks every finished task prints.
            if (progress && finished * 100 / tasks.size() != (finished - 1) * 100 / tasks.size()) {
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                        .count();
                // The time left assumes the remaining units take as long on average as those done:
                // 50 of 200 units in 60 s gives 60 * 150 / 50 = 180 s.
                std::fprintf(stderr,
                             "gridcat: %zu of %zu units walked, %.0f s, about %.0f s left\n",
                             finished, tasks.size(), seconds,
                             seconds * static_cast<double>(tasks.size() - finished) /
                                 static_cast<double>(finished));
            }
        }
        // The result map is shared, so threads add their counts one at a time.
        const std::lock_guard<std::mutex> lock(merge);
        for (int symmetries = 1; symmetries <= 648; ++symmetries)
            if (counts[symmetries] != 0) result.bySymmetries[symmetries] += counts[symmetries];
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread does a share itself: 4 threads means 3 in the pool.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    // The threads use this function's local variables by reference, so all must end before it
    // returns.
    for (std::thread& thread : pool)
        thread.join();
    return result;
}

// The map is ordered by its key, so the lines come out by ascending automorphism count, and counts
// without grids have no line.
void printCounts(const SymmetryCounts& counts) {
    std::uint64_t total = 0;
    std::printf("automorphisms grids\n");
    for (const auto& [symmetries, grids] : counts) {
        std::printf("%d %llu\n", symmetries, static_cast<unsigned long long>(grids));
        total += grids;
    }
    std::printf("total %llu\n", static_cast<unsigned long long>(total));
}

int runCount(const GridcatOptions& options) {
    std::vector<UnitTask> tasks;
    if (options.rangeGiven) {
        CatalogueIndex index;
        if (!loadIndex(index) || !rangeCovered(index, options.from, options.count)) return 1;
        // An empty range has no last grid to locate. The task list then stays empty and the table
        // shows a total of 0.
        if (options.count > 0) {
            const CatalogueIndex::Position first = index.locate(options.from);
            const CatalogueIndex::Position last = index.locate(options.from + options.count - 1);
            for (int band = first.band; band <= last.band; ++band) {
                // Only the first and the last band of the range can be entered or left part way;
                // bands between them contribute all their units.
                const int firstUnit = band == first.band ? first.unit : 0;
                const int lastUnit = band == last.band ? last.unit : index.unitCount(band) - 1;
                for (int unit = firstUnit; unit <= lastUnit; ++unit) {
                    UnitTask task{band, unit, 0, UINT64_MAX};
                    const std::uint64_t start = index.unitStart(band, unit);
                    // Can apply only where the range begins inside a unit: a unit starting at 100
                    // with from 130 gets skip 30.
                    if (start < options.from) task.skip = options.from - start;
                    // Takes the nearer of the unit's end and the range's end. For the last unit of
                    // a band this asks for unitStart one past it, which has to be the end of that
                    // unit.
                    const std::uint64_t end =
                        std::min(index.unitStart(band, unit + 1), options.from + options.count);
                    // With a unit from 100 up to 180 and the range 130 .. 149, end is 150 and take
                    // is 150 - (100 + 30) = 20.
                    task.take = end - (start + task.skip);
                    tasks.push_back(task);
                }
            }
        }
    } else {
        // The whole catalogue is counted without the compiled-in index, since the units come from
        // fourthRows and need no skip or limit.
        for (int band = 0; band < kCanonicalBandCount; ++band) {
            const int units = static_cast<int>(fourthRows(band).size());
            for (int unit = 0; unit < units; ++unit)
                tasks.push_back(UnitTask{band, unit, 0, UINT64_MAX});
        }
    }
    printCounts(walkTasks(tasks, options.threads, !options.rangeGiven).bySymmetries);
    return finish(0);
}

// Walks band after band, with the threads sharing the units of one band at a time, so the bands
// are printed in ascending order.
int runIndex(const GridcatOptions& options) {
    std::printf("# gridcat catalogue index, top bands %d .. %d\n", options.firstBand,
                options.firstBand + options.bandCount - 1);
    for (int band = options.firstBand; band < options.firstBand + options.bandCount; ++band) {
        const int units = static_cast<int>(fourthRows(band).size());
        std::vector<UnitTask> tasks;
        for (int unit = 0; unit < units; ++unit)
            tasks.push_back(UnitTask{band, unit, 0, UINT64_MAX});
        const WalkResult result = walkTasks(tasks, options.threads, false);
        std::string line = "band ";
        line += std::to_string(band);
        line += ' ';
        line += std::to_string(units);
        // Follows the order of the units, not the order in which threads finished. A band 7 with
        // three units could read "band 7 3 120 45 80".
        for (const std::uint64_t grids : result.gridsPerTask) {
            line += ' ';
            line += std::to_string(grids);
        }
        std::string summary = "# band ";
        summary += std::to_string(band);
        summary += " automorphisms";
        for (const auto& [symmetries, count] : result.bySymmetries) {
            summary += ' ';
            summary += std::to_string(symmetries);
            summary += ':';
            summary += std::to_string(count);
        }
        // Each band's lines are written whole, so a stopped run keeps every
        // band it finished.
        std::printf("%s\n%s\n", line.c_str(), summary.c_str());
        // Stops before walking another band whose result could not be written; finish then reports
        // the failure.
        if (std::fflush(stdout) != 0) break;
    }
    return finish(0);
}

} // namespace

int main(int argc, char** argv) {
    GridcatOptions options;
    if (const auto status = parseGridcatCommandLine(argc, argv, options)) return *status;
    switch (options.command) {
    case GridcatCommand::Canon:
        return runCanon(options);
    case GridcatCommand::Random:
        return runRandom(options);
    case GridcatCommand::List:
        return runList(options);
    case GridcatCommand::Count:
        return runCount(options);
    case GridcatCommand::Index:
        return runIndex(options);
    }
    // Reached only if command holds none of the five listed values.
    return 1;
}
