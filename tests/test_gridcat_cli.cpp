// gridcat as a built program: command-line errors and help, canonical forms
// of grid lines and the checks of bad lines, uniform random grids, catalogue
// ranges against the walk, and index and grid round trips.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/GridCatalogue.h"
#include "core/GridFile.h"
#include "core/GridSymmetry.h"
#include "support/TestSupport.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Number of random indices listed and of random grids drawn in the catalogue tests below. Each one
// costs its own run of the program, so this number sets much of their running time.
constexpr int kRoundTrips = 2;
#else
constexpr int kRoundTrips = 8;
#endif

// Runs gridcat with its standard error joined to its standard output.
ProgramResult gridcat(const std::string& arguments, const std::string& input = "") {
    // The whole command stands between single quotes for the inner shell, so the arguments must
    // not hold a single quote themselves. The inner shell splits them at spaces, which is how one
    // string such as "list 0 1" becomes several arguments.
    return runProgram("sh -c '" + binaryPath("gridcat") + " " + arguments + " 2>&1'", input);
}

// A final newline adds no empty line at the end, and a last line without one is still returned.
// Empty text gives an empty vector, so the size checks of the callers also catch a run that
// printed nothing.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The catalogue index the program has compiled in.
const CatalogueIndex& compiledIndex() {
    // Parsed once, on the first call, and shared by the later callers. A failed parse is reported
    // only in the test that calls first and does not stop it, so each caller asserts the coverage
    // it needs before using the index.
    static const CatalogueIndex index = [] {
        CatalogueIndex parsed;
        const Result<void> read =
            parsed.parse(readTextFile(sourcePath("apps/gridcat/catalogue-index.txt")));
        EXPECT_TRUE(read) << read.message();
        return parsed;
    }();
    return index;
}

TEST(GridcatCommandLine, ErrorsHelpAndExitStatus) {
    const std::string usageStart = "gridcat canon [-index] [<gridfile>]\n";
    // One run of the program. The message may be just the start of the output, which keeps the
    // long usage text out of the table.
    struct Case {
        const char* arguments;
        const char* message; // the start of the output
        int exitStatus;
    };
    // The exit status tells the kinds apart: 255 for a command line that is wrong in itself, 1 for
    // a well-formed range that leaves the catalogue, 0 for help, even after a complete command.
    // Several rows sit one step past a limit: 18446744073709551616 is 2^64, bands 400 with count
    // 17 would end at 416, and a count of 5472730539 is one more than there are grids. The sum of
    // the last row's two numbers does not fit in 64 bits.
    const Case cases[] = {
        {"", "gridcat canon [-index]", 255},
        {"-h", "gridcat canon [-index]", 0},
        {"list 0 1 --help", "gridcat canon [-index]", 0},
        {"catalog", "gridcat: unknown command 'catalog'\n", 255},
        {"canon -seed 3", "gridcat: unknown option '-seed' for canon\n", 255},
        {"canon a.txt b.txt", "gridcat: canon reads one grid file\n", 255},
        {"random", "gridcat: random needs the number of grids\n", 255},
        {"random -5", "gridcat: unknown option '-5' for random\n", 255},
        {"random 5x", "gridcat: '5x' is not a number from 0 to 18446744073709551615\n", 255},
        {"random 18446744073709551616",
         "gridcat: '18446744073709551616' is not a number from 0 to 18446744073709551615\n", 255},
        {"random 2 -seed", "gridcat: -seed needs a number from 0 to 18446744073709551615\n", 255},
        {"list 5", "gridcat: list needs <from> and <count>\n", 255},
        {"list 1 2 3", "gridcat: list needs <from> and <count>\n", 255},
        {"count 7", "gridcat: count takes no range or <from> and <count>\n", 255},
        {"count -threads 0 0 1", "gridcat: -threads needs a number from 1 to 1024\n", 255},
        {"count -threads 1025", "gridcat: -threads needs a number from 1 to 1024\n", 255},
        {"count -threads", "gridcat: -threads needs a number from 1 to 1024\n", 255},
        {"index 416 1", "gridcat: index: the top bands are 0 .. 415\n", 255},
        {"index 400 17", "gridcat: index: the top bands are 0 .. 415\n", 255},
        {"list 5472730538 1",
         "gridcat: the catalogue has 5472730538 grids, indices 0 .. 5472730537\n", 1},
        {"count 0 5472730539", "gridcat: the catalogue has 5472730538 grids", 1},
        {"list 18446744073709551615 18446744073709551615", "gridcat: the catalogue has", 1},
    };
    for (const Case& testCase : cases) {
        const ProgramResult result = gridcat(testCase.arguments);
        // Cut to the length of the expected text. Output shorter than that stays as it is and so
        // fails the comparison.
        EXPECT_EQ(result.output.substr(0, std::string(testCase.message).size()), testCase.message)
            << testCase.arguments << "\n"
            << result.output;
        EXPECT_EQ(result.exitStatus, testCase.exitStatus) << testCase.arguments;
    }
    // The table holds only part of the first usage line; here the whole line is compared, with its
    // newline.
    EXPECT_EQ(gridcat("-h").output.substr(0, usageStart.size()), usageStart);
}

TEST(GridcatCanon, FormsAndSymmetriesOfGridLines) {
    const std::string grid = kExampleGrid;
    const CanonicalGrid canonical = canonicalForm(grid);
    std::string moved = grid;
    // Both rows lie in the top band, so the swap is a symmetry: the grid stays valid and must get
    // the same canonical form.
    std::swap_ranges(moved.begin(), moved.begin() + 9, moved.begin() + 9); // rows 1 and 2 swapped
    // Four ways a line may come: plain, with text after the 81 cells, with a carriage return
    // before the newline, and without a newline at the end of the input. The last grid is its own
    // canonical form, so it must come back unchanged with its 648 automorphisms.
    const std::string input =
        grid + "\n" + grid + " trailing text\n" + moved + "\r\n" +
        "123456789456789123789123456231564897564897231897231564312645978645978312978312645";
    const ProgramResult result = gridcat("canon", input);
    const std::string line = canonical.form + " 1\n";
    EXPECT_EQ(
        result.output,
        line + line + line +
            "123456789456789123789123456231564897564897231897231564312645978645978312978312645 "
            "648\n");
    EXPECT_EQ(result.exitStatus, 0);

    // The same from a file.
    const std::string directory = makeTempDirectory();
    writeTextFile(directory + "/grids.txt", grid + "\n");
    EXPECT_EQ(gridcat("canon " + directory + "/grids.txt").output, line);
    EXPECT_EQ(gridcat("canon " + directory + "/missing.txt").output,
              "gridcat: cannot open " + directory + "/missing.txt\n");
    EXPECT_EQ(gridcat("canon " + directory + "/missing.txt").exitStatus, 1);
}

TEST(GridcatCanon, BadLinesAreNamedAndTheRestDone) {
    std::string twoEqual = kExampleGrid;
    // The two cells share a row and a box, which keep their nine digits. The columns are what
    // break: columns 1 and 2 each get a digit they already hold.
    std::swap(twoEqual[0], twoEqual[1]); // a row and a column with one digit twice
    std::string letter = kExampleGrid;
    letter[40] = 'x';
    const std::string input =
        std::string("short\n") + twoEqual + "\n" + letter + "\n\n" + kExampleGrid + "\n";
    // Only standard output is kept here: the one good grid is printed, yet the exit status is 1
    // because other lines failed.
    const ProgramResult result = runProgram(binaryPath("gridcat") + " canon 2>/dev/null", input);
    EXPECT_EQ(result.output, canonicalForm(kExampleGrid).form + " 1\n");
    EXPECT_EQ(result.exitStatus, 1);
    // The order of the redirections matters. Standard error is first joined to the captured
    // output, and only then is standard output thrown away; the other way round both would be
    // lost.
    const ProgramResult messages =
        runProgram("sh -c '" + binaryPath("gridcat") + " canon 2>&1 >/dev/null'", input);
    EXPECT_EQ(messages.output,
              "gridcat: line 1: shorter than 81 characters\n"
              "gridcat: line 2: not a completed grid (81 digits 1..9 by the rules)\n"
              "gridcat: line 3: not a completed grid (81 digits 1..9 by the rules)\n"
              "gridcat: line 4: shorter than 81 characters\n");
}

TEST(GridcatRandom, ValidGridsFixedBySeed) {
    const ProgramResult first = gridcat("random 20 -seed 7");
    const std::vector<std::string> grids = linesOf(first.output);
    ASSERT_EQ(grids.size(), 20u);
    // The length is tested first, so the validity check is not reached for a line that does not
    // hold exactly 81 characters.
    for (const std::string& grid : grids)
        EXPECT_TRUE(grid.size() == 81 && isValidCompletedGrid(grid.c_str(), RuleSet::Standard))
            << grid;
    EXPECT_EQ(first.exitStatus, 0);
    EXPECT_EQ(gridcat("random 20 -seed 7").output, first.output);
    EXPECT_NE(gridcat("random 20 -seed 8").output, first.output);
    // Without -seed two runs must differ, so the program may not fall back on a fixed seed.
    EXPECT_NE(gridcat("random 20").output, gridcat("random 20").output);
    EXPECT_EQ(gridcat("random 0").output, "");
}

TEST(GridcatCatalogue, ListEqualsTheWalkAndIndicesRoundTrip) {
    const CatalogueIndex& index = compiledIndex();
    // The modulo by coveredGrids() further down needs a covered part that is not empty.
    ASSERT_GE(index.coveredBands(), 1);
    // The start of the catalogue: the units of band 0 in order.
    const ProgramResult listed = gridcat("list 0 300");
    const std::vector<std::string> grids = linesOf(listed.output);
    ASSERT_EQ(grids.size(), 300u);
    EXPECT_EQ(grids[0],
              "123456789456789123789123456214365897365897214897214365531642978642978531978531642");
    std::vector<std::string> walked;
    const std::vector<std::string> rows = fourthRows(0);
    // Units are walked in turn until 300 grids are gathered. The callback returns false at the
    // 300th, which ends the walk inside a unit, and the loop condition then ends the loop. Nothing
    // bounds the unit number, so band 0 must hold at least 300 grids.
    for (std::size_t unit = 0; walked.size() < 300; ++unit)
        walkCatalogueUnit(0, rows[unit], [&](const char* grid, int) {
            walked.emplace_back(grid, 81);
            return walked.size() < 300;
        });
    EXPECT_EQ(grids, walked);

    // Random indices of the covered part: the listed grid's index is the
    // index asked for, also when the grid is given in another orientation.
    std::mt19937_64 random(11);
    std::string input;
    std::vector<std::uint64_t> asked;
    for (int k = 0; k < kRoundTrips; ++k) {
        // The indices go past 32 bits (5472730538 is more than 4294967295), so a 64-bit generator
        // is needed to reach the upper part of the catalogue.
        const std::uint64_t at = random() % index.coveredGrids();
        const std::vector<std::string> one =
            linesOf(gridcat("list " + std::to_string(at) + " 1").output);
        ASSERT_EQ(one.size(), 1u);
        std::string transposed(81, '0');
        // Rows become columns: cell 11 (row 1, column 2, counted from 0) goes to 9 * 2 + 1 = 19.
        // The class stays the same while the text changes, so the program has to find the
        // canonical form before it can look up the index.
        for (int cell = 0; cell < 81; ++cell)
            transposed[9 * (cell % 9) + cell / 9] = one[0][cell];
        input += transposed + "\n";
        asked.push_back(at);
    }
    // All grids go through one run. Answers come in input order, so answer k belongs to asked[k].
    const std::vector<std::string> answers = linesOf(gridcat("canon -index", input).output);
    ASSERT_EQ(answers.size(), asked.size());
    for (std::size_t k = 0; k < asked.size(); ++k) {
        // The leading space makes the whole number count: without it an answer of 123 would pass
        // for an asked index of 23.
        const std::string suffix = " " + std::to_string(asked[k]);
        EXPECT_EQ(answers[k].substr(answers[k].size() - suffix.size()), suffix) << answers[k];
    }
}

TEST(GridcatCatalogue, CountsOfTheFirstGrids) {
    // The first 100,000 grids of the catalogue by automorphism count; the
    // same on three threads as two ranges that split a unit.
    const ProgramResult whole = gridcat("count 0 100000");
    EXPECT_EQ(whole.output, "automorphisms grids\n"
                            "1 99456\n"
                            "2 361\n"
                            "3 169\n"
                            "4 4\n"
                            "6 10\n"
                            "total 100000\n");
    EXPECT_EQ(whole.exitStatus, 0);
    // The two ranges must add up to the whole count line by line, for example 59615 + 39841 =
    // 99456 and 269 + 92 = 361. A count that no grid has gets no line, as with 4 in the second
    // range.
    EXPECT_EQ(gridcat("count -threads 3 0 60000").output, "automorphisms grids\n"
                                                          "1 59615\n"
                                                          "2 269\n"
                                                          "3 106\n"
                                                          "4 4\n"
                                                          "6 6\n"
                                                          "total 60000\n");
    EXPECT_EQ(gridcat("count -threads 3 60000 40000").output, "automorphisms grids\n"
                                                              "1 39841\n"
                                                              "2 92\n"
                                                              "3 63\n"
                                                              "6 4\n"
                                                              "total 40000\n");
    // An empty range inside the catalogue is no error: the heading and a total of 0 are printed.
    EXPECT_EQ(gridcat("count 99999 0").output, "automorphisms grids\ntotal 0\n");
}

TEST(GridcatCatalogue, IndexLinesOfTheLastBands) {
    // The last three top bands hold one grid between them, with 72
    // automorphisms; their lines come in band order whatever the threads.
    const ProgramResult result = gridcat("index -threads 3 413 3");
    ASSERT_EQ(result.exitStatus, 0);
    const std::vector<std::string> lines = linesOf(result.output);
    // One heading, then two lines for each of the three bands: the grid numbers by unit and a
    // comment with the automorphism counts. A band without grids still has both lines.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "# gridcat catalogue index, top bands 413 .. 415");
    EXPECT_EQ(lines[2], "# band 413 automorphisms");
    EXPECT_EQ(lines[4], "# band 414 automorphisms");
    EXPECT_EQ(lines[6], "# band 415 automorphisms 72:1");
    for (int band = 413; band <= 415; ++band) {
        // The data lines stand at 1, 3 and 5, between the comment lines checked above.
        std::istringstream fields(lines[2 * (band - 413) + 1]);
        std::string word;
        int number = 0, units = 0;
        fields >> word >> number >> units;
        EXPECT_EQ(word, "band");
        EXPECT_EQ(number, band);
        EXPECT_EQ(units, static_cast<int>(fourthRows(band).size()));
        int count = 0, grids = 0, unitGrids = 0;
        // After the number of units comes one grid count for each unit, zeros included. The loop
        // ends when the line runs out, so the count of numbers read must equal the number of units
        // announced.
        while (fields >> unitGrids) {
            ++count;
            grids += unitGrids;
        }
        EXPECT_EQ(count, units);
        EXPECT_EQ(grids, band == 415 ? 1 : 0);
    }
}

TEST(GridcatCatalogue, TheWholeCatalogueIsReached) {
    const CatalogueIndex& index = compiledIndex();
    // The fixed indices below hold only for an index that covers the whole catalogue, so the test
    // stops here otherwise.
    ASSERT_EQ(index.coveredGrids(), 5472730538u);
    // The last grid, band 415's only one, and the first of a late band.
    const CatalogueIndex::Position end = index.locate(5472730537);
    ASSERT_EQ(end.band, 415);
    std::string last;
    // Each grid overwrites the one before and the walk is never stopped early, so the last grid of
    // the unit remains.
    walkCatalogueUnit(415, fourthRows(415)[end.unit], [&](const char* grid, int) {
        last.assign(grid, 81);
        return true;
    });
    EXPECT_EQ(gridcat("list 5472730537 1").output, last + "\n");
    EXPECT_EQ(gridcat("count 5472730537 1").output, "automorphisms grids\n72 1\ntotal 1\n");
    const std::uint64_t start = index.bandStart(390);
    const std::vector<std::string> late =
        linesOf(gridcat("list " + std::to_string(start) + " 1").output);
    ASSERT_EQ(late.size(), 1u);
    // The first 27 characters are the top three rows, which show that the listed grid does start
    // in band 390.
    EXPECT_EQ(late[0].substr(0, 27), canonicalBandText(390));
    // Listed grids are already canonical, so each comes back unchanged, followed by its
    // automorphism count and the index it was listed at.
    EXPECT_EQ(gridcat("canon -index", last + "\n" + late[0] + "\n").output,
              last + " 72 5472730537\n" + late[0] + " " +
                  std::to_string(canonicalForm(late[0]).automorphismCount) + " " +
                  std::to_string(start) + "\n");
    // The first range starts just past the end; the other two start inside and run one grid over,
    // as 5472730530 with count 9 would need index 5472730538. Such a range is refused whole, with
    // no grids printed before the message.
    for (const char* range : {"list 5472730538 1", "list 5472730537 2", "count 5472730530 9"}) {
        const ProgramResult beyond = gridcat(range);
        EXPECT_EQ(beyond.exitStatus, 1) << range;
        EXPECT_EQ(beyond.output,
                  "gridcat: the catalogue has 5472730538 grids, indices 0 .. 5472730537\n")
            << range;
    }

    // Every grid has an index now: random grids, and the grid listed at
    // each one's index is its canonical form.
    const std::string drawn = gridcat("random " + std::to_string(kRoundTrips) + " -seed 31").output;
    const std::vector<std::string> answers = linesOf(gridcat("canon -index", drawn).output);
    ASSERT_EQ(answers.size(), static_cast<std::size_t>(kRoundTrips));
    for (const std::string& answer : answers) {
        std::istringstream fields(answer);
        std::string form;
        int automorphisms = 0;
        std::uint64_t at = 0;
        // Reading fails if the index is missing or is not a number, so an answer without an index
        // stops the test here.
        ASSERT_TRUE(fields >> form >> automorphisms >> at) << answer;
        // This closes the circle from a random grid to its index and back to a grid, which must be
        // the canonical form that canon printed.
        EXPECT_EQ(gridcat("list " + std::to_string(at) + " 1").output, form + "\n");
    }
}

} // namespace
