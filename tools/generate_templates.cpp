// Generates the template catalogue: every class of minimal unavoidable set
// patterns of 8 to 12 cells that occurs in a completed grid, one
// representative each, written as the C++ source of the catalogue together
// with the search order of the fast matcher.
//
// How it works. It draws random completed grids (tools/templategen/
// RandomGrid.h) and finds in each all its minimal unavoidable sets of at most
// 12 cells with an exact finder that knows nothing of templates
// (MinimalSetFinder.h: one search per subset of 2 to 6 digits over the other
// placements of those digits). The pattern of every set of 8 to 12 cells (its
// cells grouped by digit) is reduced to the canonical form of its class under
// row maps, column maps and transposition (PatternClass.h), and the classes
// are collected until no new one has appeared for a long stretch of grids. A
// minimal unavoidable set of a grid has a minimal unavoidable pattern, and a
// grid that shows a minimal unavoidable pattern has that set as a minimal
// unavoidable set, so every class collected occurs, and a long stretch of
// grids without a new class makes a missing one very unlikely. The run stops with an error unless
// the classes number 520 with 9, 3, 47, 44 and 417 of 8..12 cells and 26, 120, 234, 115 and 25
// of 2..6 groups, and unless the seven entries whose position is fixed belong to seven different
// collected classes.
//
// Order of the catalogue: by cell count; the fixed entries at positions 1 to
// 5, 108 and 520 in their own form; every other position holds the canonical
// form of its class, ordered by cell count, then group count, then canonical
// key. Cells of the canonical forms are listed group by group, groups in
// order of their first cell, cells ascending.
//
// Then it computes each template's placing order for the fast matcher
// (tools/templategen/SearchOrder.h) and merges the orders into one trie.
//
// Running time: about 0.12 s of exact finder and a few milliseconds of
// canonical forms per grid and thread. With seed 1 the class count reaches
// 520 at grid 418 and stays there; the defaults (4000 grids, 8 threads) take
// about 90 s on the development machine. The output depends on the grids only
// through the set of classes, so any run that finds all 520 writes the same
// tables.
//
// Usage: generate_templates [-grids N] [-threads T] [-seed S] [-out FILE]
// FILE defaults to unavoidables/TemplateCatalogue.cpp of the current folder.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tools/templategen/MinimalSetFinder.h"
#include "tools/templategen/PatternClass.h"
#include "tools/templategen/RandomGrid.h"
#include "tools/templategen/SearchOrder.h"

using namespace templategen;

namespace {

struct ClassRecord {
    Pattern representative; // canonical form
    long occurrences = 0;   // sets of this class over all grids drawn
    long firstGrid = 0;     // number of the grid in which it first appeared
};

// The entries whose catalogue position is fixed, in their own form (groups
// separated by '/'), with their positions counted from 1.
struct FixedEntry {
    int position;
    const char* text;
};
const FixedEntry kFixedEntries[] = {
    {1, "17 98 / 18 67 / 27 68 / 28 97"},
    {2, "14 28 33 67 / 17 23 34 68"},
    {3, "24 76 / 26 44 / 45 74 / 46 75"},
    {4, "13 28 67 / 14 23 / 17 24 68"},
    {5, "11 26 48 53 / 16 23 41 58"},
    {108, "21 82 / 22 51 / 52 64 / 54 68 / 58 61 / 62 81"},
    {520, "41 55 86 / 42 74 91 / 46 52 85 / 51 72 94"},
};

Pattern parseEntry(const char* text) {
    Pattern pattern;
    int group = 0;
    for (const char* p = text; *p;) {
        if (*p == '/')
            ++group, ++p;
        else if (*p >= '1' && *p <= '9') {
            pattern.cells.push_back({p[0] - '1', p[1] - '1', group});
            p += 2;
        } else
            ++p;
    }
    pattern.groupCount = group + 1;
    return pattern;
}

// Groups in order of their first cell (cells in the pattern's order), cells
// in a group ascending by code: how canonical forms are written.
Pattern groupsSorted(const Pattern& input) {
    std::vector<std::vector<int>> codes(input.groupCount);
    for (const PatternCell& cell : input.cells)
        codes[cell.group].push_back(10 * (cell.row + 1) + cell.column + 1);
    for (auto& group : codes)
        std::sort(group.begin(), group.end());
    std::sort(codes.begin(), codes.end());
    Pattern result;
    result.groupCount = input.groupCount;
    for (int g = 0; g < input.groupCount; ++g)
        for (int code : codes[g])
            result.cells.push_back({code / 10 - 1, code % 10 - 1, g});
    return result;
}

std::string entryText(const Pattern& pattern) {
    std::string text;
    for (std::size_t i = 0; i < pattern.cells.size(); ++i) {
        const PatternCell& cell = pattern.cells[i];
        if (i > 0) text += pattern.cells[i - 1].group != cell.group ? " / " : " ";
        text += std::to_string(10 * (cell.row + 1) + cell.column + 1);
    }
    return text;
}

bool writeCatalogue(const std::string& path, const std::vector<Pattern>& catalogue, long grids,
                    unsigned long long seed) {
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    std::fprintf(out,
                 "// The template catalogue and the fast matcher's placing trie, written by\n"
                 "// tools/generate_templates (%ld random grids, seed %llu). Do not edit by\n"
                 "// hand: run the generator again.\n"
                 "#include \"unavoidables/TemplateCatalogue.h\"\n\n"
                 "// clang-format off\n"
                 "const Template kTemplates[kTemplateCount] = {\n",
                 grids, seed);
    for (std::size_t t = 0; t < catalogue.size(); ++t) {
        const Pattern& pattern = catalogue[t];
        std::fprintf(out, "    {%d, {", pattern.groupCount);
        for (int g = 0; g < pattern.groupCount; ++g) {
            std::string cells;
            int count = 0;
            for (const PatternCell& cell : pattern.cells)
                if (cell.group == g) {
                    if (count++) cells += ", ";
                    cells += std::to_string(10 * (cell.row + 1) + cell.column + 1);
                }
            std::fprintf(out, "%s{%d, {%s}}", g ? ", " : "", count, cells.c_str());
        }
        std::fprintf(out, "}},  // %zu: %s\n", t + 1, entryText(pattern).c_str());
    }
    std::vector<SharedOrder> orders;
    for (const Pattern& pattern : catalogue)
        orders.push_back(sharedSearchOrder(pattern));
    const OrderTrie trie = buildOrderTrie(orders);
    std::fprintf(out, "};\n\nconst int kTemplateTrieNodeCount = %zu;\n", trie.nodes.size());
    std::fprintf(out, "const int kTemplateTrieRootCount = %d;\n\n", trie.rootCount);
    std::fprintf(out, "const TemplateTrieNode kTemplateTrie[] = {\n");
    std::vector<int> endings;
    for (const OrderTrie::Node& node : trie.nodes) {
        std::fprintf(out, "    {{%d, %d, %d, %d}, %d, %d, %zu, %zu},\n", node.step.row,
                     node.step.column, node.step.group, static_cast<int>(node.step.kind),
                     node.firstChild, node.childCount, node.endings.empty() ? 0 : endings.size(),
                     node.endings.size());
        endings.insert(endings.end(), node.endings.begin(), node.endings.end());
    }
    std::fprintf(out, "};\n\nconst std::int16_t kTemplateTrieEndings[kTemplateCount] = {");
    for (std::size_t i = 0; i < endings.size(); ++i)
        std::fprintf(out, "%s%d", i == 0 ? "\n    " : i % 20 ? ", " : ",\n    ", endings[i]);
    std::fprintf(out, "\n};\n\nconst TemplateLabels kTemplateLabels[kTemplateCount] = {\n");
    for (const SharedOrder& order : orders) {
        std::fprintf(out, "    {{");
        for (int l = 0; l < 9; ++l)
            std::fprintf(out, "%s%d", l ? ", " : "", order.rowLabel[l]);
        std::fprintf(out, "}, {");
        for (int l = 0; l < 9; ++l)
            std::fprintf(out, "%s%d", l ? ", " : "", order.columnLabel[l]);
        std::fprintf(out, "}},\n");
    }
    std::fprintf(out, "};\n// clang-format on\n");
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv) {
    long gridCount = 4000;
    int threadCount = 8;
    unsigned long long seed = 1;
    std::string outPath = "unavoidables/TemplateCatalogue.cpp";
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 == argc) {
            std::fprintf(stderr, "option %s needs a value\n", argv[i]);
            return 1;
        }
        if (!std::strcmp(argv[i], "-grids"))
            gridCount = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "-threads"))
            threadCount = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "-seed"))
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "-out"))
            outPath = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 1;
        }
    }
    if (gridCount < 1 || threadCount < 1) {
        std::fprintf(stderr, "-grids and -threads need positive numbers\n");
        return 1;
    }

    std::map<std::string, ClassRecord> classes;
    std::mutex classesLock;
    std::atomic<long> nextGrid{0};
    long lastNewClassGrid = 0;
    auto work = [&] {
        for (;;) {
            const long index = nextGrid++;
            if (index >= gridCount) return;
            // One generator per grid keeps the run reproducible with any
            // number of threads.
            std::mt19937_64 random(seed * 1000003ull + static_cast<unsigned long long>(index));
            int grid[81];
            randomGrid(random, grid);
            std::vector<CanonicalPattern> found;
            for (CellMask set : MinimalSetFinder::find(grid)) {
                const int size = cellCount(set);
                if (size < 8 || size > 12) continue;
                found.push_back(canonicalForm(patternOf(grid, set)));
            }
            std::lock_guard<std::mutex> guard(classesLock);
            for (CanonicalPattern& canonical : found) {
                auto [it, isNew] = classes.try_emplace(canonical.key);
                if (isNew) {
                    it->second.representative = canonical.pattern;
                    it->second.firstGrid = index + 1;
                    lastNewClassGrid = std::max(lastNewClassGrid, index + 1);
                } else if (index + 1 < it->second.firstGrid) {
                    it->second.firstGrid = index + 1;
                }
                ++it->second.occurrences;
            }
            if ((index + 1) % 250 == 0)
                std::fprintf(stderr, "%ld grids: %zu classes, last new class in grid %ld\n",
                             index + 1, classes.size(), lastNewClassGrid);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();

    int bySize[13] = {}, byGroups[10] = {};
    long latest = 0;
    for (const auto& [key, record] : classes) {
        ++bySize[record.representative.cells.size()];
        ++byGroups[record.representative.groupCount];
        latest = std::max(latest, record.firstGrid);
    }
    std::printf("%zu classes after %ld grids; the last first appeared in grid %ld\n",
                classes.size(), gridCount, latest);
    std::printf("by size 8..12: %d %d %d %d %d; by groups 2..6: %d %d %d %d %d\n", bySize[8],
                bySize[9], bySize[10], bySize[11], bySize[12], byGroups[2], byGroups[3],
                byGroups[4], byGroups[5], byGroups[6]);
    const int expectedBySize[13] = {0, 0, 0, 0, 0, 0, 0, 0, 9, 3, 47, 44, 417};
    const int expectedByGroups[10] = {0, 0, 26, 120, 234, 115, 25, 0, 0, 0};
    if (classes.size() != 520 || !std::equal(bySize, bySize + 13, expectedBySize) ||
        !std::equal(byGroups, byGroups + 10, expectedByGroups)) {
        std::fprintf(stderr, "the class counts differ from the expected ones\n");
        return 2;
    }

    std::vector<Pattern> catalogue(520);
    std::vector<bool> fixedPosition(520, false);
    std::map<std::string, bool> fixedClasses;
    for (const FixedEntry& entry : kFixedEntries) {
        const Pattern pattern = parseEntry(entry.text);
        const std::string key = canonicalForm(pattern).key;
        if (!classes.count(key) || fixedClasses.count(key)) {
            std::fprintf(stderr, "fixed entry %d is not a class of its own: %s\n", entry.position,
                         entry.text);
            return 2;
        }
        fixedClasses[key] = true;
        catalogue[entry.position - 1] = pattern;
        fixedPosition[entry.position - 1] = true;
    }
    std::vector<std::pair<std::tuple<std::size_t, int, std::string>, Pattern>> others;
    for (const auto& [key, record] : classes)
        if (!fixedClasses.count(key))
            others.push_back(
                {{record.representative.cells.size(), record.representative.groupCount, key},
                 groupsSorted(record.representative)});
    std::sort(others.begin(), others.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t next = 0;
    for (int position = 0; position < 520; ++position)
        if (!fixedPosition[position]) catalogue[position] = others[next++].second;
    for (int position = 1; position < 520; ++position)
        if (catalogue[position].cells.size() < catalogue[position - 1].cells.size()) {
            std::fprintf(stderr, "the fixed entries break the order by size at %d\n", position + 1);
            return 2;
        }
    for (int position = 0; position < 107; ++position)
        if (catalogue[position].groupCount == 6) {
            std::fprintf(stderr, "a six-group entry stands before position 108\n");
            return 2;
        }
    if (!writeCatalogue(outPath, catalogue, gridCount, seed)) {
        std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
        return 3;
    }
    std::printf("wrote %s\n", outPath.c_str());
    return 0;
}
