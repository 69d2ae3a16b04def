// The search's small types and its set-up: mask bits and the lowest-zero
// search across words, the 16-bit look-up table, puzzle records, the puzzle
// file's failure tracking, the visited-tuple record in both forms, and
// prepare (cell masks, the MCN bound).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unordered_set>

#include "core/ExactCoverModel.h"
#include "search/ClueMask.h"
#include "search/ClueSweeper.h"
#include "search/FoundPuzzle.h"
#include "search/PuzzleFile.h"
#include "search/VisitedTuples.h"
#include "support/PrintingSweeper.h"
#include "support/SearchFixtures.h"
#include "support/TestSupport.h"

namespace {

// The lowest zero bit found bit by bit: the reference for the table search.
template <int W> int lowestZeroBitOneByOne(const ClueMask<W>& mask) {
    // The bound is tested before the bit, so a full mask ends at kBits without a read past its
    // last word. The table search must give the same answer for a full mask.
    int bit = 0;
    while (bit < ClueMask<W>::kBits && mask.testBit(bit))
        ++bit;
    return bit;
}

// A mask of W words with bits 0..count-1 set.
template <int W> ClueMask<W> lowBits(int count) {
    // The lowest zero of the result is bit `count` itself, so callers use the same number as input
    // and as expected answer. With count equal to 64 * W no zero is left.
    ClueMask<W> mask;
    for (int k = 0; k < count; ++k)
        mask.setBit(k);
    return mask;
}

} // namespace

TEST(ClueMask, LowestZeroBitAcrossHalvesAndWords) {
    const std::vector<std::uint8_t> table = lowestZeroBitTable();
    // Each count of low bits set exercises one path of the halving search.
    for (int count : {0, 1, 15, 16, 17, 31, 32, 33, 47, 48, 63}) {
        EXPECT_EQ(lowBits<1>(count).lowestZeroBit(table.data()), count) << count;
        // The 64 extra bits fill word 0 and move the answer into the second of three words: a
        // count of 17 becomes bit 81, which is bit 17 of word 1.
        EXPECT_EQ(lowBits<3>(count + 64).lowestZeroBit(table.data()), count + 64) << count;
    }
    // A full mask has no zero bit, and the result is then its number of bits. The 319 below is the
    // other edge, where only the very last bit of five words is clear.
    EXPECT_EQ(lowBits<1>(64).lowestZeroBit(table.data()), 64);
    EXPECT_EQ(lowBits<2>(128).lowestZeroBit(table.data()), 128);
    EXPECT_EQ(lowBits<5>(319).lowestZeroBit(table.data()), 319);

    // Higher bits do not hide a lower zero.
    ClueMask<2> holes = lowBits<2>(100);
    // Bits 41 to 99 stay set above the hole, and the next zero is bit 100, so the search has to
    // stop in word 0.
    holes.words[0] &= ~(std::uint64_t{1} << 40);
    EXPECT_EQ(holes.lowestZeroBit(table.data()), 40);
}

TEST(ClueMask, LowestZeroBitEqualsTheBitByBitSearchForEverySixteenBitValue) {
    // Each 16-bit value in each quarter of the second word, with the bits
    // below it all set: every entry of the table, on every path of the search.
    const std::vector<std::uint8_t> table = lowestZeroBitTable();
    for (int quarter = 0; quarter < 4; ++quarter)
        for (std::uint64_t value = 0; value < 65536; ++value) {
            ClueMask<2> mask;
            // A full first word sends the search on to the second, where the tested value lies.
            mask.words[0] = ~std::uint64_t{0};
            // For quarter 1 and value 5 the word is 0x5FFFF: the 16 bits below are set, and the
            // lowest zero of binary 101 is bit 1, so the answer is 64 + 16 + 1 = 81. A value of
            // 65535 moves the answer to the start of the next quarter, or to 128 from the last
            // one.
            mask.words[1] = (value << (16 * quarter)) | ((std::uint64_t{1} << (16 * quarter)) - 1);
            ASSERT_EQ(mask.lowestZeroBit(table.data()), lowestZeroBitOneByOne(mask))
                << "quarter " << quarter << ", value " << value;
        }
}

TEST(ClueMask, BitsOrAndCopy) {
    ClueMask<2> a, b;
    a.setBit(3);
    b.setBit(64);
    a |= b;
    // Bit 3 has the value 8 in word 0, and bit 64 is the lowest bit of word 1.
    EXPECT_EQ(a.words[0], 8u);
    EXPECT_EQ(a.words[1], 1u);
    EXPECT_TRUE(a.testBit(64));
    EXPECT_FALSE(a.testBit(65));
    // The copy must keep its own words, so that clearing the source leaves it unchanged.
    const ClueMask<2> saved = a;
    a.clear();
    EXPECT_EQ(a, ClueMask<2>{});
    EXPECT_TRUE(saved.testBit(3));
}

TEST(ClueSweeperSetUp, LookupTableAndCellMasks) {
    GridUnavoidables unavoidables;
    // The first list holds the disjoint sets, the second the additional ones. Cells are written as
    // row and column digits, 11 to 99.
    fillUnavoidables(unavoidables, kExampleGrid, {{11, 12}, {21, 22}}, {{11, 21, 31}, {31, 99}});
    PrintingSweeper<1> sweeper;
    ASSERT_TRUE(sweeper.prepare(unavoidables, "unused", 2, 100));
    // Even values have bit 0 clear, so the answer is 0 for each of them.
    for (int value = 0; value < 65536; value += 2)
        ASSERT_EQ(sweeper.lowestZeroBit(value), 0);
    EXPECT_EQ(sweeper.lowestZeroBit(1), 1);
    EXPECT_EQ(sweeper.lowestZeroBit(15), 4);
    EXPECT_EQ(sweeper.lowestZeroBit(0x7FFF), 15);
    // All 16 bits are set here, and 16 says that the value holds no zero.
    EXPECT_EQ(sweeper.lowestZeroBit(65535), 16);

    // Only additional sets give bits; disjoint-set membership gives none.
    EXPECT_EQ(sweeper.cellMask(11).words[0], 1u);
    EXPECT_EQ(sweeper.cellMask(12).words[0], 0u);
    EXPECT_EQ(sweeper.cellMask(31).words[0], 3u);
    EXPECT_EQ(sweeper.cellMask(99).words[0], 2u);
    EXPECT_EQ(sweeper.cellMask(55).words[0], 0u);
    EXPECT_EQ(sweeper.chosenCount(), 0);
    EXPECT_EQ(sweeper.hitMask(), ClueMask<1>{});
}

TEST(ClueSweeperSetUp, RefusesFewerCluesThanTheMcn) {
    GridUnavoidables unavoidables;
    // No cell lies in two of these sets, so each needs a clue of its own: three clues are the
    // least that can work, and two must be refused.
    fillUnavoidables(unavoidables, kExampleGrid, {{11, 12}, {21, 22}, {31, 32}}, {});
    PrintingSweeper<1> atMcn;
    EXPECT_EQ(capturedOutput([&] { EXPECT_TRUE(atMcn.prepare(unavoidables, "g", 3, 100)); }), "");

    PrintingSweeper<1> belowMcn;
    // Starts as true, so the check below passes only if prepare really returned false.
    bool prepared = true;
    const std::string output =
        capturedOutput([&] { prepared = belowMcn.prepare(unavoidables, "g", 2, 100); });
    EXPECT_FALSE(prepared);
    EXPECT_EQ(output, "\nThere does not exist a 2 as we have found 3 disjoint unavoidable sets.\n");
    // Too few clues is an answer, not an error, hence status 0; the malformed records below give
    // 1.
    EXPECT_EQ(belowMcn.prepareFailureStatus(), 0);

    // Records the search cannot read safely are refused, with status 1.
    for (int badCell : {10, 100, -5}) {
        GridUnavoidables broken = unavoidables;
        // Replaces cell 32 of the third set. 10 has no valid column, 100 lies past 99, and -5 is
        // negative. The target of 5 is above the bound of 3, so the refusal can only come from the
        // bad cell.
        broken.sets[2].cells[1] = badCell;
        PrintingSweeper<1> refused;
        EXPECT_EQ(capturedOutput([&] { EXPECT_FALSE(refused.prepare(broken, "g", 5, 100)); }),
                  "\nThere's something wrong ... \n");
        EXPECT_EQ(refused.prepareFailureStatus(), 1);
    }
    GridUnavoidables oversized = unavoidables, empty = unavoidables;
    oversized.sets[0].size = 25;
    empty.sets[0].size = 0;
    GridUnavoidables overlapping = unavoidables;
    // The bound counts one clue per set, which fails once a cell is shared: a clue in 12 would hit
    // both sets.
    overlapping.sets[1].cells[1] = 12; // {21, 12} meets {11, 12}
    for (const GridUnavoidables* broken : {&oversized, &empty, &overlapping}) {
        PrintingSweeper<1> refused;
        capturedOutput([&] { EXPECT_FALSE(refused.prepare(*broken, "g", 5, 100)); });
        EXPECT_EQ(refused.prepareFailureStatus(), 1);
    }

    // An object that was not set up refuses to run.
    EXPECT_EQ(capturedOutput([&] { EXPECT_EQ(belowMcn.runSearch(0), 1); }),
              "Error: must re-initalise certain member variables (requires \nmodifications to "
              "ClueSweeper).");
}

TEST(FoundPuzzle, RecordsOfTheSameCluesAreEqualInAnyOrder) {
    ChosenClue first[3] = {{0, 0, 55}, {0, 0, 11}, {0, 0, 99}};
    ChosenClue second[3] = {{0, 0, 99}, {0, 0, 55}, {0, 0, 11}};
    const FoundPuzzle a = FoundPuzzle::fromClues(first, 3, 1);
    const FoundPuzzle b = FoundPuzzle::fromClues(second, 3, 1);
    EXPECT_EQ(a, b);
    // Equal records must hash alike, or the set below could keep the same puzzle twice.
    EXPECT_EQ(FoundPuzzleHash{}(a), FoundPuzzleHash{}(b));
    EXPECT_EQ(a.cells[0], 11);
    EXPECT_EQ(a.cells[2], 99);
    // The last argument belongs to the record's identity: the same clues with 2 in place of 1 are
    // another record.
    EXPECT_FALSE(a == FoundPuzzle::fromClues(first, 3, 2));

    std::string text(81, '0');
    // Index 0 is cell 11, index 40 is row 5, column 5, and index 80 is cell 99. The digits do not
    // matter, since `a` was made from cells alone.
    text[0] = '6', text[40] = '7', text[80] = '8';
    EXPECT_EQ(FoundPuzzle::fromPuzzleText(text.c_str(), 1), a);

    std::unordered_set<FoundPuzzle, FoundPuzzleHash> seen{a};
    EXPECT_FALSE(seen.insert(b).second);
}

TEST(FoundPuzzle, LineHoldsTheGridDigitsAtTheClues) {
    const std::string directory = makeTempDirectory();
    // Given out of order; cell 12 belongs at index 1 of the line and cell 99 at index 80.
    ChosenClue clues[2] = {{0, 0, 99}, {0, 0, 12}};
    PuzzleFile file;
    ASSERT_EQ(file.open(directory + "/p.txt"), PuzzleFile::Opened::Yes);
    EXPECT_TRUE(file.write(FoundPuzzle::fromClues(clues, 2, 1), kExampleGrid));
    EXPECT_TRUE(file.finish());
    file.close();
    EXPECT_FALSE(file.failed());
    std::string expected(81, '0');
    expected[1] = kExampleGrid[1];
    expected[80] = kExampleGrid[80];
    EXPECT_EQ(readTextFile(directory + "/p.txt"), expected + "\n");
    std::filesystem::remove_all(directory);
}

TEST(PuzzleFile, FailuresAreReported) {
    PuzzleFile missing;
    EXPECT_EQ(missing.open("/nonexistent-directory/p.txt"), PuzzleFile::Opened::CannotCreate);
    EXPECT_EQ(missing.error(), "No such file or directory");
    EXPECT_FALSE(missing.write(FoundPuzzle{}, kExampleGrid)); // nothing open: no crash
    if (!fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string directory = makeTempDirectory();
    // The link takes the place of the partial file that open writes to. Opening it succeeds, but
    // the device fails every write for lack of space.
    std::filesystem::create_symlink("/dev/full", directory + "/p.txt.partial");
    PuzzleFile full;
    ASSERT_EQ(full.open(directory + "/p.txt"), PuzzleFile::Opened::Yes);
    EXPECT_FALSE(full.failed());
    // The failure has to show in this very call, so the line must reach the device here and not
    // wait in a buffer.
    EXPECT_FALSE(full.write(FoundPuzzle{}, kExampleGrid));
    EXPECT_TRUE(full.failed());
    EXPECT_EQ(full.error(), "No space left on device");
    // An earlier failed write makes finish fail too, and no file may then appear under the final
    // name, where it could pass for a complete one.
    EXPECT_FALSE(full.finish());
    full.close();
    EXPECT_FALSE(fileExists(directory + "/p.txt"));
    std::filesystem::remove_all(directory);
}

TEST(VisitedTuples, DenseAndSparseFormsAgree) {
    for (std::int64_t denseLimit : {std::int64_t{1000}, std::int64_t{10}}) {
        // With 100 tuples, a limit of 1000 gives the dense form and a limit of 10 the sparse one.
        VisitedTuples visited(100, denseLimit);
        EXPECT_EQ(visited.sparse(), denseLimit < 100);
        EXPECT_FALSE(visited.contains(99));
        visited.mark(99);
        visited.mark(0);
        // Marking a tuple twice must not count it twice: the total below stays at 2.
        visited.mark(99);
        EXPECT_TRUE(visited.contains(99));
        EXPECT_TRUE(visited.contains(0));
        EXPECT_FALSE(visited.contains(50));
        EXPECT_EQ(visited.count(), 2);
    }
    // Far more tuples than bytes could hold: the sparse form only.
    VisitedTuples huge(std::int64_t{24} * 24 * 24 * 24 * 24 * 24 * 24);
    EXPECT_TRUE(huge.sparse());
    // This is the last index, 24^7 - 1, which does not fit in 32 bits.
    huge.mark(4586471423LL);
    EXPECT_TRUE(huge.contains(4586471423LL));
}
