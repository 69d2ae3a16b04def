// The cache file as users meet it: a cache is read only for its own grid and
// only when whole. Another grid's cache (the grid file rewritten, two names
// that share a base name), a cut cache, a cache of one blank line and a cache
// without its sidecar each give the true MCN and, at once, the answer that no
// puzzle below it exists; the cache is then rewritten and read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/TestSupport.h"
#include "unavoidables/CacheFile.h"

namespace {

ProgramResult run(const std::string& arguments, const std::string& directory,
                  const std::string& program = "sweeper64") {
    return runProgram(binaryPath(program) + " " + arguments, "", directory);
}

// The MCN of a grid computed afresh, in a directory of its own.
int freshMcn(const std::string& grid) {
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/fresh.txt", grid + "\n");
    const ProgramResult result = run("fresh.txt -mcn", directory, "setprobe");
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    return std::stoi(result.output.substr(result.output.rfind('\n', result.output.size() - 2) + 1));
}

std::string mcnLine(int mcn) {
    return "The maximum # of disjoint unavoidable sets (max clique number -- MCN) is " +
           std::to_string(mcn) + ".\n";
}

std::string noPuzzleLine(int mcn) {
    return "There does not exist a " + std::to_string(mcn - 1) + " as we have found " +
           std::to_string(mcn) + " disjoint unavoidable sets.\n";
}

// The true MCN, and below it (after the note on the sets used) the answer.
void expectMcnThenNoPuzzle(const std::string& output, int mcn) {
    const std::size_t at = output.find(mcnLine(mcn));
    ASSERT_NE(at, std::string::npos) << output;
    EXPECT_NE(output.find("\n" + noPuzzleLine(mcn), at), std::string::npos) << output;
}

// A run on `gridFile` whose cache is not to be trusted: the one refusal line,
// the sets computed afresh, the true MCN and the answer below it; then the
// rewritten cache is read by the next run.
void expectRefusedAndRewritten(const std::string& directory, const std::string& gridFile,
                               const std::string& cacheName, int mcn, const std::string& reason) {
    const ProgramResult search = run(gridFile + " " + std::to_string(mcn - 1), directory);
    const std::string refusal = "Not using the cache file " + cacheName + ": " + reason + ".\n";
    EXPECT_EQ(search.output.find(refusal), 0u) << search.output;
    EXPECT_NE(search.output.find("Finding unavoidable sets"), std::string::npos);
    expectMcnThenNoPuzzle(search.output, mcn);
    EXPECT_EQ(search.exitStatus, 0);

    const ProgramResult again = run(gridFile + " -mcn", directory, "setprobe");
    EXPECT_EQ(again.output.find("Read "), 0u) << again.output;
    EXPECT_EQ(again.output.find("Not using"), std::string::npos);
    EXPECT_EQ(again.output.substr(again.output.rfind("\n\n") + 2), std::to_string(mcn) + "\n");
    EXPECT_EQ(again.exitStatus, 0);
}

class StaleCache : public testing::Test {
  protected:
    void SetUp() override {
        directory_ = makeTempDirectory();
        gridOne_ = kExampleGrid;
        gridTwo_ = randomGrid(1);
        mcnOne_ = freshMcn(gridOne_);
        mcnTwo_ = freshMcn(gridTwo_);
        ASSERT_NE(mcnOne_, 0);
        ASSERT_NE(mcnTwo_, 0);
    }
    // Grid one in g.txt, its cache and sidecar written by a full run.
    void writeCacheOfGridOne() {
        writeTextFile(directory_ + "/g.txt", gridOne_ + "\n");
        const ProgramResult first = run("g.txt 7", directory_);
        ASSERT_NE(first.output.find(mcnLine(mcnOne_)), std::string::npos) << first.output;
        ASSERT_TRUE(fileExists(directory_ + "/g.unav.txt"));
        ASSERT_TRUE(fileExists(directory_ + "/g.unav.txt.grid"));
    }
    std::string directory_, gridOne_, gridTwo_;
    int mcnOne_ = 0, mcnTwo_ = 0;
};

} // namespace

TEST_F(StaleCache, AValidCacheIsReadWithoutComputing) {
    writeCacheOfGridOne();
    const ProgramResult again = run("g.txt " + std::to_string(mcnOne_ - 1), directory_);
    EXPECT_EQ(again.output.find("Read "), 0u) << again.output;
    EXPECT_EQ(again.output.find("Finding"), std::string::npos);
    expectMcnThenNoPuzzle(again.output, mcnOne_);
}

TEST_F(StaleCache, AnotherGridsCacheIsNotRead) {
    writeCacheOfGridOne();
    writeTextFile(directory_ + "/g.txt", gridTwo_ + "\n");
    // The set tool gives the true MCN too, and says why it computes.
    const ProgramResult probe = run("g.txt -mcn -uquick", directory_, "setprobe");
    EXPECT_EQ(probe.output.find("Not using the cache file g.unav.txt: it holds the sets of another "
                                "grid.\n"),
              0u)
        << probe.output;
    expectRefusedAndRewritten(directory_, "g.txt", "g.unav.txt", mcnTwo_,
                              "it holds the sets of another grid");
}

TEST_F(StaleCache, ACacheCutToHalfItsLinesIsNotRead) {
    writeCacheOfGridOne();
    const std::string cache = readTextFile(directory_ + "/g.unav.txt");
    std::size_t cut = 0;
    const std::size_t lines = std::count(cache.begin(), cache.end(), '\n');
    for (std::size_t kept = 0; kept < lines / 2; ++kept)
        cut = cache.find('\n', cut) + 1;
    writeTextFile(directory_ + "/g.unav.txt", cache.substr(0, cut));
    expectRefusedAndRewritten(directory_, "g.txt", "g.unav.txt", mcnOne_,
                              "it has been cut or changed since it was written");
}

TEST_F(StaleCache, ACacheOfOneBlankLineIsNotRead) {
    writeCacheOfGridOne();
    writeTextFile(directory_ + "/g.unav.txt", "\n");
    expectRefusedAndRewritten(directory_, "g.txt", "g.unav.txt", mcnOne_,
                              "it has been cut or changed since it was written");
}

TEST_F(StaleCache, ACacheWithoutItsSidecarIsNotRead) {
    writeCacheOfGridOne();
    std::remove((directory_ + "/g.unav.txt.grid").c_str());
    expectRefusedAndRewritten(directory_, "g.txt", "g.unav.txt", mcnOne_,
                              "it has no record of the grid it belongs to");
}

TEST_F(StaleCache, CollidingBaseNamesDoNotShareACache) {
    // Grid.txt and grid.txt both name their cache grid.unav.txt.
    writeTextFile(directory_ + "/Grid.txt", gridOne_ + "\n");
    writeTextFile(directory_ + "/grid.txt", gridTwo_ + "\n");
    ASSERT_EQ(run("Grid.txt 7", directory_).exitStatus, 0);
    ASSERT_TRUE(fileExists(directory_ + "/grid.unav.txt"));
    expectRefusedAndRewritten(directory_, "grid.txt", "grid.unav.txt", mcnTwo_,
                              "it holds the sets of another grid");
    // And back: grid one's file now finds grid two's cache.
    expectRefusedAndRewritten(directory_, "Grid.txt", "grid.unav.txt", mcnOne_,
                              "it holds the sets of another grid");
}

TEST_F(StaleCache, ACacheOfOtherRulesIsNotRead) {
    writeCacheOfGridOne();
    // The sidecar of a -dg cache put in place of the standard one.
    std::string sidecar = readTextFile(directory_ + "/g.unav.txt.grid");
    sidecar.replace(sidecar.find("rules standard"), 14, "rules dg");
    writeTextFile(directory_ + "/g.unav.txt.grid", sidecar);
    expectRefusedAndRewritten(directory_, "g.txt", "g.unav.txt", mcnOne_,
                              "it was written under other rules");
}

TEST(CacheFile, SidecarRecordsGridRulesCountAndChecksum) {
    const std::string directory = makeTempDirectory();
    const std::string cache = directory + "/c.unav.txt";
    const UnavoidableSetList sets{makeUnavoidableSet({12, 13, 72, 73}),
                                  makeUnavoidableSet({11, 17, 21, 25})};
    ASSERT_TRUE(writeCacheFile(cache, kExampleGrid, RuleSet::X, sets));
    const std::string bytes = readTextFile(cache);
    char checksum[17];
    std::snprintf(checksum, sizeof checksum, "%016llx",
                  static_cast<unsigned long long>(cacheChecksum(bytes)));
    EXPECT_EQ(readTextFile(cacheSidecarName(cache)), "grid " + std::string(kExampleGrid) +
                                                         "\nrules x\nsets 2\nchecksum " + checksum +
                                                         "\n");
    const Result<UnavoidableSetList, CacheError> read =
        readCacheFile(cache, kExampleGrid, RuleSet::X);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().size(), 2u);
    EXPECT_EQ(readCacheFile(cache, kExampleGrid, RuleSet::Standard).error().reason,
              CacheState::OtherRules);
    EXPECT_EQ(readCacheFile(directory + "/none.txt", kExampleGrid, RuleSet::X).error().reason,
              CacheState::Missing);
    // A damaged sidecar vouches for nothing.
    writeTextFile(cacheSidecarName(cache), "grid 123\n");
    EXPECT_EQ(readCacheFile(cache, kExampleGrid, RuleSet::X).error().reason, CacheState::NoSidecar);
}
