// Counter sanity on the worked example grid.
#include <gtest/gtest.h>

#include <string>

#include "core/ExactCoverModel.h"
#include "core/SolutionCounter.h"
#include "support/TestSupport.h"

// Counting stops at a limit: the example grid less one clue gives 1, the empty grid 2, then 3 once
// the limit is raised. The model is built first.
TEST(ReferenceCounter, ExampleGridCounts) {
    RunSettings::reset();
    buildExactCoverModel();
    std::string puzzle = kExampleGrid;
    puzzle[0] = '0';
    EXPECT_EQ(countSolutions(puzzle.c_str()), 1);
    EXPECT_EQ(countSolutions(std::string(81, '0').c_str()), 2);
    setSolutionLimitThree();
    EXPECT_EQ(countSolutions(std::string(81, '0').c_str()), 3);
    // The limit outlives the call, so it is put back to two for later tests.
    setSolutionLimitTwo();
}
