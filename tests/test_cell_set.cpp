// CellSet against std::bitset<81> on random sets: every operation, the
// lowest-first walk, and the three-word layout both ways.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <random>
#include <vector>

#include "core/CellSet.h"

namespace {

using Reference = std::bitset<81>;

// Filled through add alone, so the operators checked later play no part in building their own
// operands.
CellSet cellSetOf(const Reference& reference) {
    CellSet cells;
    for (int p = 0; p < 81; ++p)
        if (reference[p]) cells.add(p);
    return cells;
}

Reference referenceOf(const CellSet& cells) {
    Reference reference;
    for (int p = 0; p < 81; ++p)
        reference[p] = cells.contains(p);
    return reference;
}

// Random sets of every density, with the edges 0, 63, 64 and 80 often in.
Reference randomReference(std::mt19937& random) {
    Reference reference;
    // The density runs from 0 to 100 while each draw below runs from 0 to 99, so 0 gives an empty
    // set and 100 a full one.
    const unsigned density = random() % 101;
    for (int p = 0; p < 81; ++p)
        reference[p] = random() % 100 < density;
    // A flip can also clear a cell, so a dense set may get a hole right at the boundary.
    if (random() % 4 == 0) reference[63 + static_cast<int>(random() % 2)].flip();
    if (random() % 4 == 0) reference[80].flip();
    return reference;
}

TEST(CellSet, AgreesWithABitsetOnRandomSets) {
    std::mt19937 random(81);
    for (int round = 0; round < 2000; ++round) {
        const Reference a = randomReference(random), b = randomReference(random);
        const CellSet x = cellSetOf(a), y = cellSetOf(b);
        // Every later check reads its result through these two helpers, so the round trip must
        // hold first.
        ASSERT_EQ(referenceOf(x), a);
        EXPECT_EQ(x.count(), static_cast<int>(a.count()));
        EXPECT_EQ(x.empty(), a.none());
        EXPECT_EQ(referenceOf(x | y), a | b);
        EXPECT_EQ(referenceOf(x & y), a & b);
        EXPECT_EQ(referenceOf(x - y), a & ~b);
        EXPECT_EQ(x.meets(y), (a & b).any());
        EXPECT_EQ(x.within(y), (a & ~b).none());
        EXPECT_EQ(x == y, a == b);

        std::vector<int> walked;
        // The walk ends only if takeLowest also removes the cell it returns; lowest must leave the
        // set as it was.
        for (CellSet rest = x; !rest.empty();) {
            const int lowest = rest.lowest();
            ASSERT_EQ(rest.takeLowest(), lowest);
            walked.push_back(lowest);
        }
        std::vector<int> expected;
        for (int p = 0; p < 81; ++p)
            if (a[p]) expected.push_back(p);
        EXPECT_EQ(walked, expected);

        // Starting from all ones shows that toWords also writes the zeros, bits 81 to 95 included.
        std::uint32_t words[3] = {~0u, ~0u, ~0u};
        x.toWords(words);
        // Cell 80 is bit 16 of word 2. The test p < 81 comes first because the reference has no
        // bits beyond 80.
        for (int p = 0; p < 96; ++p)
            EXPECT_EQ((words[p / 32] >> (p % 32)) & 1u, p < 81 && a[p] ? 1u : 0u) << p;
        words[2] |= 0xFFFE0000u; // bits 81..95, which fromWords ignores
        EXPECT_EQ(CellSet::fromWords(words), x);
    }
}

TEST(CellSet, AllSingleAddAndRemove) {
    EXPECT_EQ(CellSet::all().count(), 81);
    EXPECT_TRUE(CellSet{}.empty());
    // Both ends of the range, and the two cells on either side of the 64-bit boundary.
    for (int p : {0, 1, 63, 64, 80}) {
        const CellSet one = CellSet::single(p);
        EXPECT_EQ(one.count(), 1);
        EXPECT_EQ(one.lowest(), p);
        EXPECT_TRUE(one.within(CellSet::all()));
        CellSet cells = CellSet::all();
        cells.remove(p);
        EXPECT_FALSE(cells.contains(p));
        EXPECT_EQ(cells.count(), 80);
        cells.add(p);
        EXPECT_EQ(cells, CellSet::all());
    }
}

} // namespace
