// The record of one unavoidable set: which records keep the invariant of a
// listed set (size 1..81, cell codes strictly ascending), and the Debug
// build's check of it before a record reaches a cache file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "unavoidables/SetFile.h"
#include "unavoidables/UnavoidableSet.h"

namespace {

UnavoidableSet recordOf(const std::vector<int>& cells) {
    UnavoidableSet set;
    for (int code : cells)
        set.cells[set.size++] = code;
    return set;
}

} // namespace

TEST(UnavoidableSet, WellFormedRecordsHaveAscendingCellCodes) {
    struct Case {
        std::vector<int> cells;
        bool wellFormed;
    };
    const Case cases[] = {
        {{11, 12, 21, 22}, true}, // ascending
        {{99}, true},             // one cell
        {{}, false},              // no cell
        {{12, 11}, false},        // descending
        {{11, 11}, false},        // repeated
        {{10, 11}, false},        // a digit 0
        {{11, 20}, false},        // a digit 0
        {{11, 100}, false},       // outside 11..99
        {{-11, 12}, false},       // outside 11..99
    };
    for (const Case& c : cases)
        EXPECT_EQ(isWellFormed(recordOf(c.cells)), c.wellFormed) << testing::PrintToString(c.cells);

    UnavoidableSet all;
    for (int p = 0; p < 81; ++p)
        all.cells[all.size++] = positionToCode(p);
    EXPECT_TRUE(isWellFormed(all));
    all.size = 82;
    EXPECT_FALSE(isWellFormed(all));
}

TEST(UnavoidableSetDeathTest, DebugBuildsStopBeforeAMalformedRecordReachesACacheFile) {
    const UnavoidableSetList list = {recordOf({11, 12}), recordOf({22, 21})};
    const std::string path = makeTempDirectory() + "/grid.unav.txt";
    EXPECT_DEBUG_DEATH((void)writeSetFile(path, list), "isWellFormed");
}
