// Set files: cache file names, both line forms of the reader and its limits,
// the writer and a write-then-read round trip.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "unavoidables/SetFile.h"

namespace {

// One grid file name with the cache name expected under each of the three rule sets.
struct CacheNameCase {
    const char* gridFileName;
    const char* standard;
    const char* xRules;
    const char* dgRules;
};

TEST(DeriveCacheFileName, FollowsBaseNameAndRuleSet) {
    // The rows expect the base name in lower case with a .txt or .dat ending dropped, whatever its
    // case. Another ending stays, as in grid7.sdk, and so does a name that is nothing but ".txt".
    // The directory part keeps its capitals: "Data/Grid7.TXT" becomes "Data/grid7.unav.txt".
    const CacheNameCase cases[] = {
        {"Grid7.TXT", "grid7.unav.txt", "grid7.unav.x.txt", "grid7.unav.dg.txt"},
        {"grid7", "grid7.unav.txt", "grid7.unav.x.txt", "grid7.unav.dg.txt"},
        {"grid7.sdk", "grid7.sdk.unav.txt", "grid7.sdk.unav.x.txt", "grid7.sdk.unav.dg.txt"},
        {"GRIDS.DAT", "grids.unav.txt", "grids.unav.x.txt", "grids.unav.dg.txt"},
        {".txt", ".txt.unav.txt", ".txt.unav.x.txt", ".txt.unav.dg.txt"},
        {"Data/Grid7.TXT", "Data/grid7.unav.txt", "Data/grid7.unav.x.txt",
         "Data/grid7.unav.dg.txt"},
    };
    for (const CacheNameCase& c : cases) {
        EXPECT_EQ(deriveCacheFileName(c.gridFileName, RuleSet::Standard), c.standard)
            << c.gridFileName;
        EXPECT_EQ(deriveCacheFileName(c.gridFileName, RuleSet::X), c.xRules) << c.gridFileName;
        EXPECT_EQ(deriveCacheFileName(c.gridFileName, RuleSet::DG), c.dgRules) << c.gridFileName;
    }
}

// Gives each test a temporary directory of its own and removes it with its contents afterwards, so
// a test may count the files left in it.
class SetFileTest : public ::testing::Test {
  protected:
    void SetUp() override { directory = makeTempDirectory(); }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // Writes `content` to a file and reads it back.
    int read(const std::string& content, UnavoidableSetList& list) {
        // The same file is overwritten on each call, while the list is passed on without being
        // cleared, so sets from several calls add up in it. The number returned counts lines read,
        // not sets added: a rejected line raises it too.
        const std::string path = directory + "/sets.txt";
        writeTextFile(path, content);
        return readSetFile(path, list).value();
    }

    std::string directory;
};

// Takes only the first size entries, so whatever the rest of the array holds plays no part in a
// comparison.
std::vector<int> cellsOf(const UnavoidableSet& set) {
    return std::vector<int>(set.cells, set.cells + set.size);
}

// An empty cells vector stands for a set of size 0, which is still one entry in the list.
struct LineCase {
    const char* line;
    std::vector<int> cells; // the one set the line gives
};

TEST_F(SetFileTest, EachWellFormedLineGivesOneSortedSet) {
    // Brace form lists cell codes, row digit then column digit, both from 1. Count form gives a
    // count and then positions from 0: position 10 is row 2, column 2, so code 22. In "3 80 x 5"
    // the 80 gives 99, and the two numbers not read become position 0, code 11. Sorting then gives
    // 11, 11, 99, with the duplicate kept.
    const LineCase cases[] = {
        {"{11,12,21,22}", {11, 12, 21, 22}},
        {"4 0 1 9 10", {11, 12, 21, 22}},
        {"{22,21,12,11}", {11, 12, 21, 22}},
        {"  {11;12;21;22}", {11, 12, 21, 22}},
        {"{11,12,21,22} anything after the brace", {11, 12, 21, 22}},
        {"{11,12,21,22}\r", {11, 12, 21, 22}},
        {"4 0 1 9 10\r", {11, 12, 21, 22}},
        {"\t4\t10  9 1 0 ", {11, 12, 21, 22}},
        {"3 0 1", {11, 11, 12}},    // a missing number reads as 0
        {"3 80 x 5", {11, 11, 99}}, // numbers after a stray character read as 0
        {"{99}", {99}},
        {"1 80", {99}},
        {"", {}},
        {"   ", {}},
        {"\r", {}},
        {"0 5 6", {}},
    };
    for (const LineCase& c : cases) {
        UnavoidableSetList list;
        ASSERT_EQ(read(std::string(c.line) + "\n", list), 1) << c.line;
        ASSERT_EQ(list.size(), 1u) << c.line;
        EXPECT_EQ(cellsOf(list[0]), c.cells) << c.line;
    }
}

TEST_F(SetFileTest, LineBreakingTheLimitsGivesNoSetButCountsAsRead) {
    const char* badLines[] = {
        "{11,12,21,22",              // no closing brace
        "{11,12,21,2",               // line ends inside a code
        "{}",                        // no code at all
        "{10,12}",                   // digit 0 in a code
        "{11,1a}",                   // not a digit
        "{11,12,0",                  //
        "82 0",                      // count above 81
        "-1 0",                      // negative count
        "2 0 81",                    // position above 80
        "2 0 -3",                    // negative position
        "1 99999999999999999999999", // far out of range, no overflow
    };
    for (const char* bad : badLines) {
        UnavoidableSetList list;
        // The bad line stands between two good ones, so a count of 3 with two sets shows that it
        // was skipped and that reading went on behind it.
        EXPECT_EQ(read(std::string("{11,12}\n") + bad + "\n4 0 1 9 10\n", list), 3) << bad;
        ASSERT_EQ(list.size(), 2u) << bad;
        EXPECT_EQ(cellsOf(list[0]), (std::vector<int>{11, 12})) << bad;
        EXPECT_EQ(cellsOf(list[1]), (std::vector<int>{11, 12, 21, 22})) << bad;
    }
}

TEST_F(SetFileTest, LongLinesAreReadWholeAndDoNotEndTheReading) {
    // 81 codes in brace form make a line of 244 characters; 81 positions in
    // count form one of over 200.
    std::string brace = "{", count = "81";
    // Positions run downwards, so both long lines arrive in reverse order and the check below also
    // shows that they are sorted.
    for (int position = 80; position >= 0; --position) {
        brace += std::to_string(positionToCode(position));
        brace += position == 0 ? '}' : ',';
        count += ' ';
        count += std::to_string(position);
    }
    std::string tooMany = brace;
    // The closing brace becomes a comma, so that one more code can follow the 81 already there.
    tooMany.back() = ',';
    tooMany += "11}"; // 82 cells
    UnavoidableSetList list;
    // Four lines are read but the one with 82 cells gives no set, so list[0] comes from the brace
    // form, list[1] from the count form and list[2] from the short last line.
    ASSERT_EQ(read(brace + "\n" + tooMany + "\n" + count + "\n{11,12}", list), 4);
    ASSERT_EQ(list.size(), 3u);
    for (int k = 0; k < 2; ++k) {
        // The size has to be right before the loop compares 81 cells.
        ASSERT_EQ(list[k].size, 81);
        for (int position = 0; position < 81; ++position)
            EXPECT_EQ(list[k].cells[position], positionToCode(position));
    }
    EXPECT_EQ(cellsOf(list[2]), (std::vector<int>{11, 12})); // last line without newline
}

TEST_F(SetFileTest, RandomBytesNeverGiveCellsOutsideTheGrid) {
    // Lines built from the characters the reader reacts to, plus any byte.
    const std::string alphabet = "{}0123456789,; \t\r-+x";
    // The fixed seed makes each run build the same contents, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string content;
        // The length runs from 0 to 399, so an empty file is possible as well.
        const int length = static_cast<int>(random() % 400);
        // One character in eight is an arbitrary byte. Of the others one in six is a line break,
        // which cuts the content into many short lines, and the rest come from the alphabet.
        for (int k = 0; k < length; ++k)
            content += random() % 8 == 0   ? static_cast<char>(random() % 256)
                       : random() % 6 == 0 ? '\n'
                                           : alphabet[random() % alphabet.size()];
        UnavoidableSetList list;
        ASSERT_GE(read(content, list), 0);
        for (const UnavoidableSet& set : list) {
            // Checked first, because size is the bound of the loop over the cells below.
            ASSERT_LE(set.size, 81);
            for (int k = 0; k < set.size; ++k)
                ASSERT_TRUE(isCellCode(set.cells[k])) << content;
        }
    }
}

TEST_F(SetFileTest, AppendsToTheListAndReportsMissingAndEmptyFiles) {
    // The list starts with one set, so that a reader which cleared it would be noticed. The two
    // failed reads and the empty file add nothing, the blank line adds one set and the last file
    // two: 1 + 1 + 2 = 4.
    UnavoidableSetList list{makeUnavoidableSet({55})};
    EXPECT_FALSE(readSetFile(directory + "/absent.txt", list).ok());
    // A path that names a directory has to fail like a missing file.
    EXPECT_FALSE(readSetFile(directory, list).ok());
    EXPECT_EQ(read("", list), 0);
    EXPECT_EQ(read("\n", list), 1); // one empty line: read, gives a set of size 0
    EXPECT_EQ(read("{11,12}\r\n{13,14}\r\n", list), 2);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(cellsOf(list[0]), std::vector<int>{55});
    EXPECT_EQ(list[1].size, 0);
    EXPECT_EQ(cellsOf(list[3]), (std::vector<int>{13, 14}));
}

TEST_F(SetFileTest, WriteThenReadGivesTheSameList) {
    UnavoidableSetList list{makeUnavoidableSet({12, 13, 72, 73}),
                            makeUnavoidableSet({24, 25, 64, 65}),
                            makeUnavoidableSet({11, 17, 21, 25, 35, 38, 97, 98})};
    // Filled in position order, so its codes rise from 11 to 99. The reader returns sorted cells,
    // and the comparison with the list needs the same order here.
    UnavoidableSet everyCell;
    for (int position = 0; position < 81; ++position)
        everyCell.cells[everyCell.size++] = positionToCode(position);
    list.push_back(everyCell);

    const std::string path = directory + "/grid.unav.txt";
    // The old file has five lines, one more than the four sets written over it, so a leftover line
    // would change the count read back.
    writeTextFile(path, "old content that must disappear\n{11,12}\n{13,14}\n{15,16}\n{17,18}\n");
    ASSERT_TRUE(writeSetFile(path, list));
    // The fourth line is compared only up to its second code. The round trip below covers the rest
    // of its 81 cells.
    const std::string firstLines =
        "{12,13,72,73}\n{24,25,64,65}\n{11,17,21,25,35,38,97,98}\n{11,12,";
    EXPECT_EQ(readTextFile(path).substr(0, firstLines.size()), firstLines);
    UnavoidableSetList readBack;
    EXPECT_EQ(readSetFile(path, readBack).value(), 4);
    EXPECT_EQ(readBack, list);
    // Only the final file is left: the temporary one has been renamed.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(SetFileTest, WriteFailureLeavesNothingBehind) {
    EXPECT_FALSE(
        writeSetFile(directory + "/no/such/dir/grid.unav.txt", {makeUnavoidableSet({11})}));
    // Neither the missing parent directories nor a temporary file may appear after the failed
    // write.
    EXPECT_TRUE(std::filesystem::is_empty(directory));
}

TEST(WriteSetLine, WritesBraceFormAndEndsTheLine) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    // The cells are given out of order, but the line is expected in ascending order.
    writeSetLine(makeUnavoidableSet({22, 11, 99}), stream);
    writeSetLine(makeUnavoidableSet({45}), stream);
    // A stream open for both writing and reading must be repositioned between the two, and the
    // reading has to start at the first byte.
    std::rewind(stream);
    char buffer[64] = {};
    const std::size_t length = std::fread(buffer, 1, sizeof buffer - 1, stream);
    std::fclose(stream);
    EXPECT_EQ(std::string(buffer, length), "{11,22,99}\n{45}\n");
}

} // namespace
