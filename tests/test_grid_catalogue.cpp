// The catalogue walk: the table of canonical bands and the band number
// look-up, the fourth rows of a band, the walk against its reference twin,
// units against a plain twin (every completion kept when it is its own
// canonical form), every random grid's class found in its unit exactly
// once, and the catalogue index with its ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/GridCatalogue.h"
#include "core/GridFile.h"
#include "core/GridSymmetry.h"
#include "support/TestSupport.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomClasses = 3;
#else
constexpr int kRandomClasses = 25;
#endif

std::vector<std::string> walkUnit(int band, const std::string& fourthRow,
                                  std::vector<int>* symmetries = nullptr) {
    std::vector<std::string> grids;
    walkCatalogueUnit(band, fourthRow, [&](const char* grid, int count) {
        grids.emplace_back(grid, 81);
        if (symmetries != nullptr) symmetries->push_back(count);
        return true;
    });
    return grids;
}

// The slow twin of a unit: every completion of the top band and fourth row
// whose lower bands have their rows ascending (as every canonical grid
// has), kept when it is its own canonical form.
std::vector<std::string> plainUnit(int band, const std::string& fourthRow) {
    std::string grid = canonicalBandText(band) + fourthRow + std::string(45, '0');
    std::vector<std::string> grids;
    auto fill = [&](auto&& self, int position) -> void {
        if (position == 81) {
            if (grid.compare(36, 9, grid, 27, 9) <= 0 || grid.compare(45, 9, grid, 36, 9) <= 0 ||
                grid.compare(54, 9, grid, 27, 9) <= 0 || grid.compare(63, 9, grid, 54, 9) <= 0 ||
                grid.compare(72, 9, grid, 63, 9) <= 0)
                return;
            if (canonicalForm(grid).form == grid) grids.push_back(grid);
            return;
        }
        const int row = position / 9, column = position % 9;
        for (char digit = '1'; digit <= '9'; ++digit) {
            // Rows ascending inside each lower band (cut early on the first
            // column, which decides it).
            if (column == 0 && row != 3 && digit <= grid[row == 6 ? 27 : position - 9]) continue;
            bool free = true;
            for (int k = 0; k < 9 && free; ++k) {
                if (grid[9 * row + k] == digit || grid[9 * k + column] == digit) free = false;
                const int boxCell = 27 * (row / 3) + 3 * (column / 3) + 9 * (k / 3) + k % 3;
                if (grid[boxCell] == digit) free = false;
            }
            if (!free) continue;
            grid[position] = digit;
            self(self, position + 1);
            grid[position] = '0';
        }
    };
    fill(fill, 36);
    return grids;
}

TEST(CanonicalBands, AscendingEachItsOwnCanonicalForm) {
    for (int band = 0; band < kCanonicalBandCount; ++band) {
        const std::string text = canonicalBandText(band);
        ASSERT_EQ(canonicalBand(text), text) << band;
        if (band > 0) {
            EXPECT_LT(canonicalBandText(band - 1), text);
        }
        EXPECT_FALSE(bandHasSmallerImage(text, text));
    }
    EXPECT_EQ(canonicalBandText(0), "123456789456789123789123456");
}

// The smallest image of a band over every row order and column order, each
// relabelled so that its first row reads 123456789.
std::string bandFormBruteForce(const std::string& band) {
    constexpr int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    std::string best = "9";
    char image[27];
    for (int rowOrder = 0; rowOrder < 6; ++rowOrder) {
        for (int columnCode = 0; columnCode < 1296; ++columnCode) {
            int columns[9];
            int code = columnCode;
            const int* stacks = orders[code % 6];
            code /= 6;
            for (int stack = 0; stack < 3; ++stack, code /= 6)
                for (int k = 0; k < 3; ++k)
                    columns[3 * stack + k] = 3 * stacks[stack] + orders[code % 6][k];
            char label[10] = {};
            for (int j = 0; j < 9; ++j)
                label[band[9 * orders[rowOrder][0] + columns[j]] - '0'] =
                    static_cast<char>('1' + j);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 9; ++j)
                    image[9 * i + j] = label[band[9 * orders[rowOrder][i] + columns[j]] - '0'];
            if (best.compare(0, 27, image, 27) > 0) best.assign(image, 27);
        }
    }
    return best;
}

TEST(CanonicalBands, AgreeWithTheBruteForceMinimumForEverySecondRow) {
    // Every second row that can follow 123456789 (12,096 of them), with the
    // third row's boxes in ascending order: every kind of pair of rows comes
    // up, in every position of the band.
    std::string band = "123456789" + std::string(18, '0');
    std::string row = "123456789";
    int bands = 0;
    std::set<std::string> forms;
    do {
        bool fits = true;
        for (int column = 0; column < 9 && fits; ++column)
            for (int k = 3 * (column / 3); k < 3 * (column / 3) + 3; ++k)
                if (band[k] == row[column]) fits = false;
        if (!fits) continue;
        ++bands;
#if defined(__SANITIZE_ADDRESS__)
        if (bands % 16 != 0) continue;
#endif
        std::copy(row.begin(), row.end(), band.begin() + 9);
        for (int box = 0; box < 3; ++box) {
            int at = 18 + 3 * box;
            for (char digit = '1'; digit <= '9'; ++digit) {
                bool used = false;
                for (int k = 3 * box; k < 3 * box + 3; ++k)
                    if (band[k] == digit || band[9 + k] == digit) used = true;
                if (!used) band[at++] = digit;
            }
        }
        const std::string form = canonicalBand(band);
        ASSERT_EQ(form, bandFormBruteForce(band)) << band;
        ASSERT_FALSE(bandHasSmallerImage(band, form)) << band;
        ASSERT_FALSE(bandHasSmallerImage(form, form)) << band;
        ASSERT_EQ(canonicalBandText(canonicalBandNumber(band)), form) << band;
        forms.insert(form);
    } while (std::next_permutation(row.begin(), row.end()));
    EXPECT_EQ(bands, 12096);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_GT(forms.size(), 300u);
#endif
}

TEST(CanonicalBands, EveryBandOfRandomGridsIsInTheTable) {
    std::set<std::string> table;
    for (int band = 0; band < kCanonicalBandCount; ++band)
        table.insert(canonicalBandText(band));
    for (unsigned seed = 0; seed < 300; ++seed) {
        const std::string grid = randomGrid(seed);
        for (int band = 0; band < 3; ++band)
            EXPECT_EQ(table.count(canonicalBand(grid.substr(27 * band, 27))), 1u) << grid;
        // The top band of the canonical form is the smallest band of the
        // grid and of its transpose.
        std::string transposed(81, '0');
        for (int k = 0; k < 81; ++k)
            transposed[9 * (k % 9) + k / 9] = grid[k];
        std::string smallest = "9";
        for (const std::string& source : {grid, transposed})
            for (int band = 0; band < 3; ++band) {
                // The table look-up names the same class, whatever the
                // digits and the order of the rows.
                const std::string text = source.substr(27 * band, 27);
                const std::string form = canonicalBand(text);
                smallest = std::min(smallest, form);
                ASSERT_EQ(canonicalBandText(canonicalBandNumber(text)), form) << text;
            }
        EXPECT_EQ(canonicalForm(grid).form.substr(0, 27), smallest) << grid;
    }
}

TEST(CatalogueWalk, FourthRowsAscendingAndValid) {
    for (int band : {0, 1, 100, 415}) {
        const std::vector<std::string> rows = fourthRows(band);
        ASSERT_GT(rows.size(), 1000u);
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
        const std::string top = canonicalBandText(band);
        for (const std::string& row : rows) {
            std::string grid = top + row + std::string(45, '0');
            for (int column = 0; column < 9; ++column)
                for (int above = 0; above < 3; ++above)
                    ASSERT_NE(row[column], top[9 * above + column]);
            ASSERT_EQ(std::set<char>(row.begin(), row.end()).size(), 9u);
        }
    }
}

TEST(CatalogueWalk, UnitsEqualTheirPlainTwin) {
    // Units of a band near the end (few grids), of one in the middle and of
    // the first band, which has the most symmetric top band.
    struct Case {
        int band;
        int unit;
    };
    std::vector<Case> cases = {{300, 0}, {300, 999}, {200, 1234}};
#if !defined(__SANITIZE_ADDRESS__)
    cases.push_back({0, 1});
    cases.push_back({40, 700});
#endif
    for (const Case& unitCase : cases) {
        const std::string row = fourthRows(unitCase.band)[unitCase.unit];
        SCOPED_TRACE(std::to_string(unitCase.band) + " " + row);
        std::vector<int> symmetries;
        const std::vector<std::string> walked = walkUnit(unitCase.band, row, &symmetries);
        EXPECT_EQ(walked, plainUnit(unitCase.band, row));
        for (std::size_t k = 0; k < walked.size(); ++k)
            EXPECT_EQ(symmetries[k], canonicalForm(walked[k]).automorphismCount) << walked[k];
    }
}

TEST(CatalogueWalk, FastWalkEqualsItsReferenceTwin) {
    // Units of early bands (large automorphism groups, many grids), of the
    // middle and of the late bands, where most completions are cut, each
    // with its first, a middle and its last fourth row.
    std::vector<int> bands = {1, 21, 97, 230, 320, 415};
#if !defined(__SANITIZE_ADDRESS__)
    bands.insert(bands.end(), {0, 40, 150, 200, 270, 300, 360, 400});
#endif
    for (const int band : bands) {
        const std::vector<std::string> rows = fourthRows(band);
        for (const std::size_t unit : {std::size_t{0}, rows.size() / 2, rows.size() - 1}) {
            SCOPED_TRACE(std::to_string(band) + " " + rows[unit]);
            std::vector<std::string> fast, reference;
            walkCatalogueUnit(band, rows[unit], [&](const char* grid, int count) {
                fast.push_back(std::string(grid, 81) + " " + std::to_string(count));
                return true;
            });
            walkCatalogueUnitReference(band, rows[unit], [&](const char* grid, int count) {
                reference.push_back(std::string(grid, 81) + " " + std::to_string(count));
                return true;
            });
            ASSERT_EQ(fast, reference);
        }
    }
}

TEST(CatalogueWalk, EveryClassOnceInItsUnit) {
    // A random grid's canonical form lies in the unit of its top band and
    // fourth row, exactly once, whatever orientation the grid was given in.
    for (unsigned seed = 0; seed < kRandomClasses; ++seed) {
        const std::string form = canonicalForm(randomGrid(500 + seed)).form;
        int band = -1;
        for (int candidate = 0; candidate < kCanonicalBandCount; ++candidate)
            if (canonicalBandText(candidate) == form.substr(0, 27)) band = candidate;
        ASSERT_GE(band, 0) << form;
        const std::vector<std::string> grids = walkUnit(band, form.substr(27, 9));
        EXPECT_EQ(std::count(grids.begin(), grids.end(), form), 1) << form;
    }
}

TEST(CatalogueWalk, StopsWhenTheVisitorSaysSo) {
    int visited = 0;
    const bool completed =
        walkCatalogueUnit(0, fourthRows(0)[0], [&](const char*, int) { return ++visited < 3; });
    EXPECT_FALSE(completed);
    EXPECT_EQ(visited, 3);
}

// An index whose band 0 and band 1 lines give made-up counts: locating
// works on the counts alone.
std::string madeUpIndex(int bands) {
    std::string text = "# made up\n";
    for (int band = 0; band < bands; ++band) {
        const std::size_t units = fourthRows(band).size();
        text += "band " + std::to_string(band) + " " + std::to_string(units);
        for (std::size_t unit = 0; unit < units; ++unit)
            text += unit % 3 == 0 ? " 0" : " 10";
        text += "\n";
    }
    return text;
}

TEST(CatalogueIndex, LocatesIndicesThroughTheUnitCounts) {
    CatalogueIndex index;
    const Result<void> parsed = index.parse(madeUpIndex(2));
    ASSERT_TRUE(parsed) << parsed.message();
    EXPECT_EQ(index.coveredBands(), 2);
    const std::uint64_t perBand0 = 10 * (fourthRows(0).size() - (fourthRows(0).size() + 2) / 3);
    EXPECT_EQ(index.bandStart(1), perBand0);
    // Unit 0 holds nothing, unit 1 indices 0..9, unit 2 indices 10..19.
    const CatalogueIndex::Position first = index.locate(0);
    EXPECT_EQ(first.band, 0);
    EXPECT_EQ(first.unit, 1);
    EXPECT_EQ(first.offset, 0u);
    const CatalogueIndex::Position later = index.locate(15);
    EXPECT_EQ(later.unit, 2);
    EXPECT_EQ(later.offset, 5u);
    const CatalogueIndex::Position nextBand = index.locate(perBand0 + 3);
    EXPECT_EQ(nextBand.band, 1);
    EXPECT_EQ(nextBand.unit, 1);
    EXPECT_EQ(nextBand.offset, 3u);
}

TEST(CatalogueIndex, RejectsMalformedText) {
    const std::string good = madeUpIndex(1);
    const std::string units = std::to_string(fourthRows(0).size());
    const std::vector<std::string> bad = {
        "band 1 " + std::to_string(fourthRows(1).size()) + " 0\n", // band 0 missing
        "band 0 3 1 2 3\n",                                        // wrong unit count
        "band 0 " + units + " 1 2\n",                              // fewer counts than units
        "band 0 x\n",
        "band  0\n",
        "bands 0 1\n",
        good + good, // band 0 twice
        "band 0 " + units + std::string(fourthRows(0).size(), ' ') + "\n",
        "band 0 " + units + " 1234567890123" + "\n",
    };
    for (const std::string& text : bad) {
        CatalogueIndex index;
        const Result<void> parsed = index.parse(text);
        ASSERT_FALSE(parsed) << text.substr(0, 60);
        EXPECT_NE(parsed.message().find("catalogue index line"), std::string::npos);
        EXPECT_EQ(index.coveredBands(), 0);
    }
    // Every band, well formed, but not adding up to the catalogue.
    CatalogueIndex index;
    const Result<void> parsed = index.parse(madeUpIndex(kCanonicalBandCount));
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.message().find("grids, not 5472730538"), std::string::npos)
        << parsed.message();
    EXPECT_EQ(index.coveredBands(), 0);
}

TEST(CatalogueIndex, CommittedIndexCoversTheCatalogueAndAgreesWithTheWalk) {
    // The index compiled into gridcat covers every band; each band's
    // summary line adds up to its units, the summaries add up to the known
    // numbers of classes by automorphism count, and units picked at random
    // hold as many grids as the walk makes.
    const std::string text = readTextFile(sourcePath("apps/gridcat/catalogue-index.txt"));
    CatalogueIndex index;
    const Result<void> parsed = index.parse(text);
    ASSERT_TRUE(parsed) << parsed.message();
    ASSERT_EQ(index.coveredBands(), kCanonicalBandCount);
    EXPECT_EQ(index.coveredGrids(), 5472730538u);
    std::istringstream lines(text);
    std::string line;
    int summaries = 0;
    std::map<int, std::uint64_t> bySymmetries;
    while (std::getline(lines, line)) {
        if (line.rfind("# band ", 0) != 0) continue;
        std::istringstream fields(line.substr(7));
        int band = 0;
        std::string word;
        fields >> band >> word;
        ASSERT_EQ(word, "automorphisms");
        std::uint64_t grids = 0;
        while (fields >> word) {
            const std::uint64_t count = std::stoull(word.substr(word.find(':') + 1));
            grids += count;
            bySymmetries[std::stoi(word.substr(0, word.find(':')))] += count;
        }
        EXPECT_EQ(grids, index.bandStart(band + 1) - index.bandStart(band)) << line;
        ++summaries;
    }
    EXPECT_EQ(summaries, index.coveredBands());
    const std::map<int, std::uint64_t> known = {{1, 5472170387}, {2, 548449}, {3, 7336}, {4, 2826},
                                                {6, 1257},       {8, 29},     {9, 42},   {12, 92},
                                                {18, 85},        {27, 2},     {36, 15},  {54, 11},
                                                {72, 2},         {108, 3},    {162, 1},  {648, 1}};
    EXPECT_EQ(bySymmetries, known);

    std::mt19937_64 random(3);
    for (int sample = 0; sample < kRandomClasses / 3 + 1; ++sample) {
        const int band = static_cast<int>(random() % index.coveredBands());
        const int unit = static_cast<int>(random() % index.unitCount(band));
        const std::uint64_t expected =
            index.unitStart(band, unit + 1) - index.unitStart(band, unit);
        std::uint64_t walked = 0;
        walkCatalogueUnit(band, fourthRows(band)[unit], [&](const char*, int) {
            ++walked;
            return true;
        });
        EXPECT_EQ(walked, expected) << "band " << band << " unit " << unit;
    }
}

} // namespace
