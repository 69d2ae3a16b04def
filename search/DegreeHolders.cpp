// The lists of degree sets under the collection's sets and their cell masks.
#include "search/DegreeHolders.h"

// Lists under each collection set the degree sets that contain it, then turns each list into
// masks: one per cell of the reach, with a bit for each holder whose extra has that cell. Entries
// refer by index into shared arrays, so one list's holders, ranks and masks are appended in full
// before the next list starts.
void DegreeHolders::build(const std::vector<CellSet>& collection,
                          const std::vector<DegreeSet>& degreeSets, int perSet) {
    entries_.assign(collection.size(), Entry{});
    holders_.clear();
    masks_.clear();
    ranks_.clear();
    mostGain_ = 0;
    // A list of at most 256 holders fits in four mask words, the widest case firstFreeByMasks has.
    if (perSet > kMostPerSet) perSet = kMostPerSet;

    std::vector<CellSet> cells;
    std::vector<int> degrees;
    for (const DegreeSet& set : degreeSets) {
        if (set.degree < 2) continue;
        CellSet bits;
        for (int p = 0; p < 81; ++p)
            if (set.contains(p)) bits.add(p);
        cells.push_back(bits);
        degrees.push_back(set.degree);
        if (set.degree - 1 > mostGain_) mostGain_ = set.degree - 1;
    }

    for (std::size_t index = 0; index < collection.size(); ++index) {
        const CellSet& set = collection[index];
        Entry& entry = entries_[index];
        entry.first = static_cast<int>(holders_.size());
        // An empty set would lie within every degree set; its count stays 0, so swapWith passes it
        // over.
        if (set.empty()) continue;
        for (std::size_t d = 0; d < cells.size() && entry.count < perSet; ++d)
            if (set.within(cells[d])) {
                const CellSet extra = cells[d] - set;
                holders_.push_back({extra, degrees[d]});
                entry.reach |= extra;
                ++entry.count;
            }
        // Rounded up: 70 holders take (70 + 63) / 64 = 2 words, and holder 69 is bit 5 of word 1.
        entry.words = (entry.count + 63) / 64;
        entry.masks = static_cast<int>(masks_.size());
        entry.ranks = static_cast<int>(ranks_.size());
        // Cells outside the reach keep rank 0, which is not read: lookups are limited to blocked
        // cells of the reach.
        ranks_.resize(ranks_.size() + 81, 0);
        CellSet reach = entry.reach;
        for (int rank = 0; !reach.empty(); ++rank) {
            const int cell = reach.takeLowest();
            ranks_[static_cast<std::size_t>(entry.ranks + cell)] = static_cast<std::uint8_t>(rank);
            for (int w = 0; w < entry.words; ++w) {
                std::uint64_t mask = 0;
                for (int k = 64 * w; k < entry.count && k < 64 * (w + 1); ++k)
                    if (holders_[static_cast<std::size_t>(entry.first + k)].extra.contains(cell))
                        mask |= std::uint64_t{1} << (k - 64 * w);
                masks_.push_back(mask);
            }
        }
    }
}
