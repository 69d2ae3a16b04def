// The grid file reader, the grid rule check, the base name and the settings word.
#include <gtest/gtest.h>

#include <string>

#include "apps/common/Messages.h"
#include "core/BaseName.h"
#include "core/GridFile.h"
#include "support/BruteForce.h"
#include "support/TestSupport.h"

namespace {

// One read as plain values to compare: on success output is empty and grid holds the line's text,
// on failure output holds the message and grid is empty.
struct ReadOutcome {
    bool ok;
    std::string output;
    std::string grid;
};

// Runs the reader; the output is the message the programs print for it.
ReadOutcome readGrid(const std::string& path) {
    const Result<GridLine, GridFileError> line = readGridFile(path);
    if (!line) return {false, gridFileMessage(line.error(), path), ""};
    return {true, "", line.value().text};
}

} // namespace

TEST(GridFileReader, FirstLineRules) {
    const std::string digits = kExampleGrid;
    struct Case {
        const char* name;
        std::string content;
        bool ok;
        std::string message; // with the file name where it appears as %s
    };
    // Two bad characters are planted, '0' at index 5 and 'x' at index 9. The expected message
    // names '0', so the reader must report the leftmost one.
    std::string badDigits = digits;
    badDigits[5] = '0';
    badDigits[9] = 'x';
    const Case cases[] = {
        {"line feed", digits + "\n", true, ""},
        {"CR LF", digits + "\r\nrest\n", true, ""},
        {"no line end", digits, true, ""},
        {"later lines ignored", digits + "\nanything at all\n\n", true, ""},
        {"empty file", "", false, "Error reading from %s.\n"},
        {"empty first line", "\n" + digits + "\n", false,
         "Erroneous line encountered (length < 81 ).\n"},
        {"80 digits", digits.substr(0, 80) + "\n", false,
         "Erroneous line encountered (length < 81 ).\n"},
        {"82nd character", digits + " \n", false, "Error reading from %s.\n"},
        {"first bad character", badDigits + "\n", false,
         "Illegal character encountered: '0' (only digits 1-9 are allowed).\n"},
    };
    const std::string directory = makeTempDirectory();
    for (const Case& c : cases) {
        // Every case reuses this path, so each write has to replace the content of the case
        // before. The mixed-case name also shows that messages repeat the path exactly as it was
        // given.
        const std::string path = directory + "/Grid.TXT";
        writeTextFile(path, c.content);
        const ReadOutcome outcome = readGrid(path);
        std::string expected = c.message;
        // Puts the real path in place of the first %s; messages without one, such as the length
        // error, are compared unchanged.
        if (const auto at = expected.find("%s"); at != std::string::npos)
            expected.replace(at, 2, path);
        EXPECT_EQ(outcome.ok, c.ok) << c.name;
        EXPECT_EQ(outcome.output, expected) << c.name;
        if (c.ok) {
            EXPECT_EQ(outcome.grid, digits) << c.name;
        }
    }
    // A file that can't be opened has its own message, distinct from the "Error reading" one an
    // empty file gives.
    const ReadOutcome missing = readGrid(directory + "/none.txt");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.output, "Unable to open file " + directory + "/none.txt.\n");
}

TEST(GridFileReader, RuleBreakingGridPassesTheReaderButNotTheCheck) {
    std::string grid = kExampleGrid;
    // Both cells lie in the first column and the first box, so those units keep their digits and
    // only the two rows break. The text is still 81 digits from 1 to 9, which is all the reader
    // asks for.
    std::swap(grid[0], grid[9]); // row 1 now holds two 4s
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/g.txt", grid + "\n");
    EXPECT_TRUE(readGrid(directory + "/g.txt").ok);
    EXPECT_FALSE(isValidCompletedGrid(grid.c_str(), RuleSet::Standard));
    EXPECT_TRUE(isValidCompletedGrid(kExampleGrid, RuleSet::Standard));
}

TEST(GridRuleCheck, VariantRules) {
    // The variants add rules to the standard ones, so a grid made for X or DG has to pass under
    // Standard as well.
    for (RuleSet rules : {RuleSet::X, RuleSet::DG}) {
        const std::string grid = randomGridFor(rules, 7);
        EXPECT_TRUE(isValidCompletedGrid(grid.c_str(), rules));
        EXPECT_TRUE(isValidCompletedGrid(grid.c_str(), RuleSet::Standard));
    }
    // The example grid repeats digits on its main diagonal (6, 2, 5, ...) or groups.
    const std::string example = kExampleGrid;
    EXPECT_EQ(isValidCompletedGrid(example.c_str(), RuleSet::X), false);
    EXPECT_EQ(isValidCompletedGrid(example.c_str(), RuleSet::DG), false);
}

// The digit check and the integer check agree, and a Grid is made only from
// what passes the check under its rules.
TEST(GridRuleCheck, DigitsAndGridValues) {
    for (RuleSet rules : {RuleSet::Standard, RuleSet::X, RuleSet::DG}) {
        const std::string grid = randomGridFor(rules, 9);
        std::string clash = grid;
        // The two cells share a row and a box, so only their columns are broken.
        std::swap(clash[0], clash[1]); // two columns now repeat a digit
        for (const std::string& text : {grid, clash, std::string(kExampleGrid)}) {
            int digits[81];
            for (int p = 0; p < 81; ++p)
                digits[p] = text[p] - '0';
            // The result of the text check serves as the expected value for both the integer check
            // and Grid::fromText. The example grid needs this, as it passes under Standard but
            // fails under X and DG.
            const bool valid = isValidCompletedGrid(text.c_str(), rules);
            EXPECT_EQ(isValidCompletedGrid(digits, rules), valid) << text;
            // Characters after the 81st must be ignored, so the added word changes neither the
            // outcome nor the stored text. Too short a text is refused, as the 80-digit case below
            // shows.
            const Result<Grid> made = Grid::fromText(text + "trailing", rules);
            ASSERT_EQ(made.ok(), valid) << text;
            if (!valid) continue;
            EXPECT_EQ(std::string(made.value().text()), text);
            EXPECT_EQ(made.value().rules(), rules);
            EXPECT_EQ(made->digit(80), text[80] - '0');
        }
        // Agreement alone would also hold if every check rejected everything, so the generated
        // grid must really pass.
        EXPECT_TRUE(isValidCompletedGrid(grid.c_str(), rules));
        EXPECT_FALSE(Grid::fromText(grid.substr(0, 80), rules).ok());
    }
    // All cells are 0, below the digit range 1 to 9, and the integer check has to answer false for
    // such values.
    int outOfRange[81] = {};
    EXPECT_FALSE(isValidCompletedGrid(outOfRange, RuleSet::Standard));
}

TEST(GridBaseName, Table) {
    // The expected rule: a final .txt or .dat is cut in any letter case, and the last path part is
    // lower-cased while directories keep their case. Other endings stay, even .txt.bak. A bare
    // ".txt" is kept whole, yet "Some/Dir/.TXT" loses its ending and leaves just the directory.
    const std::pair<const char*, const char*> cases[] = {
        {"Data/Grid7.TXT", "Data/grid7"},
        {"PUZ.DAT", "puz"},
        {"a.txt", "a"},
        {".txt", ".txt"},
        {"grid.txt.bak", "grid.txt.bak"},
        {"grid7.sdk", "grid7.sdk"},
        {"grid7.text", "grid7.text"},
        {"Some/Dir/.TXT", "Some/Dir/"},
    };
    for (const auto& [name, base] : cases)
        EXPECT_EQ(gridBaseName(name), base) << name;
    std::string text = "MiXeD 9";
    EXPECT_EQ(lowerCase(text), "mixed 9");
}
