// Geometric maps of a grid and the canonical form.
//
// The canonical form is found row by row. Its first row is always
// 123456789, so a candidate image is fixed by the source row that goes on
// top (one of 9 rows in one of 2 orientations), the order of the other two
// rows of its band, and the column order c; the relabelling is then the one
// that turns the top row into 123456789. Image row 1 at column j is the
// image column of the digit that source row r1 holds in column c[j], that
// is c^-1(pi(c[j])) for a fixed permutation pi of the columns. The column
// order is built one image column at a time, and each column of row 1 takes
// the smallest value still open: the column that pi sends it to goes to
// the first free image column it may legally take. Branches are cut as
// soon as row 1 exceeds the best found so far. Every column order that
// survives fixes the whole image: the other six rows, relabelled, are sorted
// inside their bands and the bands by their first rows (no two rows of a
// grid are equal, so this order is the one smallest arrangement).
#include "core/GridSymmetry.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int permutationsOf3[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                       {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

bool isBlockPermutation(const std::array<std::uint8_t, 9>& order) {
    bool seen[9] = {};
    for (int block = 0; block < 3; ++block) {
        for (int k = 0; k < 3; ++k) {
            const int index = order[3 * block + k];
            if (index > 8 || seen[index]) return false;
            seen[index] = true;
            if (index / 3 != order[3 * block] / 3) return false;
        }
    }
    return true;
}

std::array<std::uint8_t, 9> inversePermutation(const std::array<std::uint8_t, 9>& order) {
    std::array<std::uint8_t, 9> result{};
    for (int i = 0; i < 9; ++i)
        result[order[i]] = static_cast<std::uint8_t>(i);
    return result;
}

// A row of nine values 0..8 packed four bits each, the first column in the
// highest bits, so that comparing two packed rows compares them in reading
// order.
using PackedRow = std::uint64_t;

PackedRow packRow(const std::uint8_t* values) {
    PackedRow packed = 0;
    for (int j = 0; j < 9; ++j)
        packed = (packed << 4) | values[j];
    return packed;
}

// Bounds on the smallest row 1 over all column orders, for a pair of top
// rows given by the map column -> column of the top row that holds the
// second row's digit. The map moves every column to another stack; its
// cycle lengths and whether the first stack's columns all go to one stack
// (a pure pair) fix that smallest row 1 but for three cases with two or
// three candidates.
struct Row1Bounds {
    PackedRow low = 0;              // no column order gives a smaller row 1
    PackedRow high = ~PackedRow{0}; // some column order gives at most this
};

constexpr PackedRow packDigits(const char* digits) {
    PackedRow packed = 0;
    for (int j = 0; j < 9; ++j)
        packed = (packed << 4) | static_cast<PackedRow>(digits[j] - '1');
    return packed;
}

Row1Bounds row1Bounds(const std::uint8_t* toTop) {
    // Key: the sum of 5^length over the cycles (fewer than five cycles of
    // any length), times 2, plus 1 for a pure pair.
    bool seen[9] = {};
    int key = 0;
    for (int start = 0; start < 9; ++start) {
        if (seen[start]) continue;
        int length = 0;
        for (int column = start; !seen[column]; column = toTop[column]) {
            seen[column] = true;
            ++length;
        }
        int power = 1;
        for (int k = 0; k < length; ++k)
            power *= 5;
        key += power;
    }
    int intoNextStack = 0;
    for (int column = 0; column < 3; ++column)
        if (toTop[column] / 3 == 1) ++intoNextStack;
    key = 2 * key + (intoNextStack == 0 || intoNextStack == 3 ? 1 : 0);

    struct Entry {
        int key;
        PackedRow low, high;
        constexpr Entry(int entryKey, const char* lowRow, const char* highRow)
            : key(entryKey), low(packDigits(lowRow)), high(packDigits(highRow)) {}
    };
    constexpr int p2 = 25, p3 = 125, p4 = 625, p5 = 3125, p6 = 15625, p7 = 78125, p9 = 1953125;
    static constexpr Entry table[] = {
        {2 * (3 * p2 + p3), "457189326", "457189326"},
        {2 * (2 * p2 + p5), "457189236", "457189236"},
        {2 * (p2 + p3 + p4), "457189623", "457189623"},
        {2 * (p2 + p7), "457189263", "457189632"},
        {2 * (3 * p3) + 1, "456789123", "456789123"},
        {2 * (3 * p3), "457893612", "457893612"},
        {2 * (p3 + p6) + 1, "456789132", "456789132"},
        {2 * (p3 + p6), "457389621", "457893621"},
        {2 * (p4 + p5), "457289613", "457289613"},
        {2 * p9 + 1, "456789231", "456789231"},
        {2 * p9, "457289163", "457389612"},
    };
    for (const Entry& entry : table)
        if (entry.key == key) return {entry.low, entry.high};
    return {};
}

// The search for the canonical form of one grid, or of one band (three
// rows, no transposition) when built with rowCount 3. Digits are held as
// 0..8.
class Canonicaliser {
  public:
    Canonicaliser(std::string_view text, int rowCount, std::vector<GridSymmetry>* mapsToBest)
        : rowCount_(rowCount), orientations_(rowCount == 9 ? 2 : 1), mapsToBest_(mapsToBest) {
        for (int row = 0; row < rowCount; ++row) {
            for (int column = 0; column < 9; ++column) {
                const auto digit = static_cast<std::uint8_t>(text[9 * row + column] - '1');
                cell_[0][row][column] = digit;
                if (rowCount == 9) cell_[1][column][row] = digit;
            }
        }
        for (int orientation = 0; orientation < orientations_; ++orientation)
            for (int row = 0; row < rowCount; ++row)
                for (int column = 0; column < 9; ++column)
                    where_[orientation][row][cell_[orientation][row][column]] =
                        static_cast<std::uint8_t>(column);
    }

    // Makes text (rowCount rows whose first row reads 123456789) the best
    // so far and stops the search at the first image smaller than it: the
    // count then says how many images equal it, or stopped() that text is
    // not the smallest.
    void startFrom(std::string_view text) {
        for (int row = 0; row < rowCount_; ++row) {
            std::uint8_t values[9];
            for (int column = 0; column < 9; ++column)
                values[column] = static_cast<std::uint8_t>(text[9 * row + column] - '1');
            best_[row] = packRow(values);
            if (row == 1) std::copy(values, values + 9, bestRow1_);
        }
        bestRow1Packed_ = best_[1];
        haveBest_ = true;
        stopOnSmaller_ = true;
    }
    bool stopped() const { return stopped_; }

    void run() {
        for (int orientation = 0; orientation < orientations_; ++orientation) {
            for (int top = 0; top < rowCount_; ++top) {
                const int band = top / 3;
                int others[2];
                int count = 0;
                for (int row = 3 * band; row < 3 * band + 3; ++row)
                    if (row != top) others[count++] = row;
                for (int order = 0; order < 2 && !stopped_; ++order)
                    tryTopRows(orientation, top, others[order], others[1 - order]);
            }
        }
    }

    std::string form() const {
        std::string text(9 * rowCount_, '0');
        for (int row = 0; row < rowCount_; ++row)
            for (int column = 0; column < 9; ++column)
                text[9 * row + column] =
                    static_cast<char>('1' + ((best_[row] >> (4 * (8 - column))) & 15));
        return text;
    }
    const GridSymmetry& bestSymmetry() const { return bestSymmetry_; }
    int bestCount() const { return bestCount_; }

  private:
    void tryTopRows(int orientation, int top, int second, int third) {
        orientation_ = orientation;
        top_ = top;
        second_ = second;
        third_ = third;
        for (int column = 0; column < 9; ++column) {
            toTop1_[column] = where_[orientation][top][cell_[orientation][second][column]];
            toTop2_[column] = where_[orientation][top][cell_[orientation][third][column]];
        }
        // The smallest row 1 that this pair of top rows can reach is known
        // up to a few choices from the cycles of the map column -> column of
        // the top row holding the second row's digit; a pair that cannot
        // reach the best row 1 is skipped, and one sure to beat it shows
        // that the text of startFrom is not the smallest.
        if (haveBest_) {
            const Row1Bounds bounds = row1Bounds(toTop1_);
            if (bounds.low > bestRow1Packed_) return;
            if (stopOnSmaller_ && bounds.high < bestRow1Packed_) {
                stopped_ = true;
                return;
            }
        }
        std::fill(std::begin(sourceColumn_), std::end(sourceColumn_), -1);
        std::fill(std::begin(imageColumn_), std::end(imageColumn_), -1);
        std::fill(std::begin(sourceStack_), std::end(sourceStack_), -1);
        std::fill(std::begin(imageStack_), std::end(imageStack_), -1);
        extendRow1(0);
    }

    // Puts source column x at image column p; returns whether this also
    // decided where x's stack goes (so that undo can take it back).
    bool assign(int x, int p) {
        sourceColumn_[p] = static_cast<std::int8_t>(x);
        imageColumn_[x] = static_cast<std::int8_t>(p);
        if (imageStack_[x / 3] >= 0) return false;
        imageStack_[x / 3] = static_cast<std::int8_t>(p / 3);
        sourceStack_[p / 3] = static_cast<std::int8_t>(x / 3);
        return true;
    }
    void unassign(int x, int p, bool stackDecided) {
        sourceColumn_[p] = -1;
        imageColumn_[x] = -1;
        if (stackDecided) {
            imageStack_[x / 3] = -1;
            sourceStack_[p / 3] = -1;
        }
    }

    // The smallest image column that the unplaced source column x may take.
    int firstFreeImageColumn(int x) const {
        const int stack = imageStack_[x / 3];
        if (stack >= 0) {
            for (int p = 3 * stack;; ++p)
                if (sourceColumn_[p] < 0) return p;
        }
        for (int imageStack = 0;; ++imageStack)
            if (sourceStack_[imageStack] < 0) return 3 * imageStack;
    }

    // Whether row 1 with value at column j (and the values chosen before
    // it) can still be at most the best row 1.
    bool withinBest(int j, int value) {
        if (stopOnSmaller_) {
            // The best never changes here, so the values before j equal the
            // best's; a smaller value already makes a smaller image, whatever
            // the other columns.
            if (value < bestRow1_[j]) stopped_ = true;
            return value == bestRow1_[j];
        }
        for (int k = 0; k < j; ++k) {
            if (row1_[k] != bestRow1_[k]) return row1_[k] < bestRow1_[k];
        }
        return value <= bestRow1_[j];
    }

    // Image column j of row 1 once image column j holds source column x.
    void placeRow1Value(int j, int x) {
        const int target = toTop1_[x];
        if (imageColumn_[target] >= 0) {
            const int value = imageColumn_[target];
            if (!withinBest(j, value)) return;
            row1_[j] = static_cast<std::uint8_t>(value);
            extendRow1(j + 1);
            return;
        }
        const int p = firstFreeImageColumn(target);
        if (!withinBest(j, p)) return;
        const bool decided = assign(target, p);
        row1_[j] = static_cast<std::uint8_t>(p);
        extendRow1(j + 1);
        unassign(target, p, decided);
    }

    void extendRow1(int j) {
        if (stopped_) return;
        if (j == 9) {
            finishImage();
            return;
        }
        if (sourceColumn_[j] >= 0) {
            placeRow1Value(j, sourceColumn_[j]);
            return;
        }
        const int stack = sourceStack_[j / 3];
        for (int x = 0; x < 9; ++x) {
            if (imageColumn_[x] >= 0) continue;
            if (stack >= 0 ? x / 3 != stack : imageStack_[x / 3] >= 0) continue;
            const bool decided = assign(x, j);
            placeRow1Value(j, x);
            unassign(x, j, decided);
        }
    }

    // The column order is complete: build the rest of the image, compare.
    void finishImage() {
        std::uint8_t label[9];
        for (int digit = 0; digit < 9; ++digit)
            label[digit] =
                static_cast<std::uint8_t>(imageColumn_[where_[orientation_][top_][digit]]);

        PackedRow image[9] = {};
        std::uint8_t values[9];
        for (int j = 0; j < 9; ++j)
            values[j] = static_cast<std::uint8_t>(j);
        image[0] = packRow(values);
        image[1] = packRow(row1_);
        for (int j = 0; j < 9; ++j)
            values[j] = static_cast<std::uint8_t>(imageColumn_[toTop2_[sourceColumn_[j]]]);
        image[2] = packRow(values);
        if (image[1] == bestRow1Packed_ && image[2] > best_[2]) return;
        int rowSource[9] = {top_, second_, third_, 3, 4, 5, 6, 7, 8};
        if (rowCount_ == 9) arrangeLowerBands(label, image, rowSource);

        int order = haveBest_ ? 0 : -1;
        for (int row = 1; row < rowCount_ && order == 0; ++row)
            if (image[row] != best_[row]) order = image[row] < best_[row] ? -1 : 1;
        if (order > 0) return;
        if (order < 0 && stopOnSmaller_) {
            stopped_ = true;
            return;
        }

        GridSymmetry symmetry;
        symmetry.map.transpose = orientation_ == 1;
        for (int i = 0; i < 9; ++i) {
            symmetry.map.rows[i] = static_cast<std::uint8_t>(rowSource[i]);
            symmetry.map.columns[i] = static_cast<std::uint8_t>(sourceColumn_[i]);
        }
        for (int digit = 0; digit < 9; ++digit)
            symmetry.digits[digit + 1] = static_cast<char>('1' + label[digit]);

        if (order < 0) {
            std::copy(std::begin(image), std::end(image), std::begin(best_));
            std::copy(std::begin(row1_), std::end(row1_), std::begin(bestRow1_));
            bestRow1Packed_ = image[1];
            bestSymmetry_ = symmetry;
            bestCount_ = 0;
            haveBest_ = true;
            if (mapsToBest_ != nullptr) mapsToBest_->clear();
        }
        ++bestCount_;
        if (mapsToBest_ != nullptr) mapsToBest_->push_back(symmetry);
    }

    // The two other bands of the image: rows sorted inside each band, then
    // the bands by their first rows.
    void arrangeLowerBands(const std::uint8_t* label, PackedRow* image, int* rowSource) const {
        std::uint8_t values[9];
        const int topBand = top_ / 3;
        int bandSlot = 0;
        int bandOrder[2][3];
        PackedRow bandRows[2][3];
        for (int band = 0; band < 3; ++band) {
            if (band == topBand) continue;
            for (int k = 0; k < 3; ++k) {
                const int source = 3 * band + k;
                for (int j = 0; j < 9; ++j)
                    values[j] = label[cell_[orientation_][source][sourceColumn_[j]]];
                bandRows[bandSlot][k] = packRow(values);
                bandOrder[bandSlot][k] = source;
            }
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2 - a; ++b)
                    if (bandRows[bandSlot][b] > bandRows[bandSlot][b + 1]) {
                        std::swap(bandRows[bandSlot][b], bandRows[bandSlot][b + 1]);
                        std::swap(bandOrder[bandSlot][b], bandOrder[bandSlot][b + 1]);
                    }
            ++bandSlot;
        }
        const int first = bandRows[0][0] < bandRows[1][0] ? 0 : 1;
        for (int k = 0; k < 3; ++k) {
            image[3 + k] = bandRows[first][k];
            image[6 + k] = bandRows[1 - first][k];
            rowSource[3 + k] = bandOrder[first][k];
            rowSource[6 + k] = bandOrder[1 - first][k];
        }
    }

    const int rowCount_;          // 9 for a grid, 3 for a band
    const int orientations_;      // 2 for a grid (as given and transposed), 1 for a band
    std::uint8_t cell_[2][9][9];  // orientation (1: transposed), row, column: digit
    std::uint8_t where_[2][9][9]; // orientation, row, digit: its column

    // The candidate being built.
    int orientation_ = 0;
    int top_ = 0, second_ = 0, third_ = 0; // source rows of image rows 0, 1 and 2
    std::uint8_t toTop1_[9]; // source column x: column of the top row holding row 1's digit at x
    std::uint8_t toTop2_[9]; // the same for row 2
    std::int8_t sourceColumn_[9]; // image column: its source column, or -1
    std::int8_t imageColumn_[9];  // source column: its image column, or -1
    std::int8_t sourceStack_[3];  // image stack: its source stack, or -1
    std::int8_t imageStack_[3];   // source stack: its image stack, or -1
    std::uint8_t row1_[9];        // image row 1 so far (values 0..8)

    // The best image so far and how many candidates reached it.
    PackedRow best_[9] = {};
    std::uint8_t bestRow1_[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    PackedRow bestRow1Packed_ = ~PackedRow{0};
    GridSymmetry bestSymmetry_;
    int bestCount_ = 0;
    bool haveBest_ = false;                 // best_ holds an image (or the text of startFrom)
    bool stopOnSmaller_ = false;            // set by startFrom
    bool stopped_ = false;                  // an image smaller than the text of startFrom was found
    std::vector<GridSymmetry>* mapsToBest_; // every symmetry reaching the best, or null
};

} // namespace

bool isValidGridMap(const GridMap& map) {
    return isBlockPermutation(map.rows) && isBlockPermutation(map.columns);
}

GridMap makeGridMap(bool transpose, const std::array<int, 3>& bands,
                    const std::array<std::array<int, 3>, 3>& rowsInBand,
                    const std::array<int, 3>& stacks,
                    const std::array<std::array<int, 3>, 3>& columnsInStack) {
    GridMap map;
    map.transpose = transpose;
    for (int block = 0; block < 3; ++block) {
        for (int k = 0; k < 3; ++k) {
            map.rows[3 * block + k] =
                static_cast<std::uint8_t>(3 * bands[block] + rowsInBand[block][k]);
            map.columns[3 * block + k] =
                static_cast<std::uint8_t>(3 * stacks[block] + columnsInStack[block][k]);
        }
    }
    return map;
}

std::string applyMap(const GridMap& map, std::string_view text) {
    std::string image(81, '0');
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) {
            const int source =
                map.transpose ? 9 * map.columns[j] + map.rows[i] : 9 * map.rows[i] + map.columns[j];
            image[9 * i + j] = text[source];
        }
    }
    return image;
}

std::string applySymmetry(const GridSymmetry& symmetry, std::string_view text) {
    std::string image = applyMap(symmetry.map, text);
    for (char& ch : image)
        if (ch >= '1' && ch <= '9') ch = symmetry.digits[ch - '0'];
    return image;
}

GridMap inverse(const GridMap& map) {
    GridMap result;
    result.transpose = map.transpose;
    if (map.transpose) {
        result.rows = inversePermutation(map.columns);
        result.columns = inversePermutation(map.rows);
    } else {
        result.rows = inversePermutation(map.rows);
        result.columns = inversePermutation(map.columns);
    }
    return result;
}

GridSymmetry inverse(const GridSymmetry& symmetry) {
    GridSymmetry result;
    result.map = inverse(symmetry.map);
    for (int digit = 1; digit <= 9; ++digit)
        result.digits[symmetry.digits[digit] - '0'] = static_cast<char>('0' + digit);
    return result;
}

GridMap compose(const GridMap& second, const GridMap& first) {
    // Image cell (i, j) of second is cell (second.rows[i], second.columns[j])
    // of first's image (or (columns[j], rows[i]) when second transposes),
    // which first takes from its own source.
    GridMap result;
    result.transpose = first.transpose != second.transpose;
    for (int i = 0; i < 9; ++i) {
        if (second.transpose) {
            result.rows[i] = first.columns[second.rows[i]];
            result.columns[i] = first.rows[second.columns[i]];
        } else {
            result.rows[i] = first.rows[second.rows[i]];
            result.columns[i] = first.columns[second.columns[i]];
        }
    }
    return result;
}

GridSymmetry compose(const GridSymmetry& second, const GridSymmetry& first) {
    GridSymmetry result;
    result.map = compose(second.map, first.map);
    for (int digit = 1; digit <= 9; ++digit)
        result.digits[digit] = second.digits[first.digits[digit] - '0'];
    return result;
}

CanonicalGrid canonicalForm(std::string_view grid) {
    Canonicaliser canonicaliser(grid, 9, nullptr);
    canonicaliser.run();
    return {canonicaliser.form(), canonicaliser.bestSymmetry(), canonicaliser.bestCount()};
}

int canonicalSymmetryCount(std::string_view grid) {
    if (grid.substr(0, 9) != "123456789") return 0;
    Canonicaliser canonicaliser(grid, 9, nullptr);
    canonicaliser.startFrom(grid);
    canonicaliser.run();
    return canonicaliser.stopped() ? 0 : canonicaliser.bestCount();
}

std::string canonicalBand(std::string_view band) {
    Canonicaliser canonicaliser(band, 3, nullptr);
    canonicaliser.run();
    return canonicaliser.form();
}

bool bandHasSmallerImage(std::string_view band, std::string_view form) {
    Canonicaliser canonicaliser(band, 3, nullptr);
    canonicaliser.startFrom(form);
    canonicaliser.run();
    return canonicaliser.stopped();
}

std::vector<GridSymmetry> automorphisms(std::string_view grid) {
    // Every symmetry s that reaches the canonical form gives the automorphism
    // inverse(h) after s, where h is one of them; h itself gives the identity.
    std::vector<GridSymmetry> toBest;
    Canonicaliser canonicaliser(grid, 9, &toBest);
    canonicaliser.run();
    const GridSymmetry back = inverse(canonicaliser.bestSymmetry());
    std::vector<GridSymmetry> result;
    result.reserve(toBest.size());
    for (const GridSymmetry& symmetry : toBest)
        result.push_back(compose(back, symmetry));
    const auto identity = std::find(result.begin(), result.end(), GridSymmetry{});
    if (identity != result.end()) std::iter_swap(result.begin(), identity);
    return result;
}

std::string canonicalPuzzle(std::string_view grid, std::string_view puzzle) {
    const CanonicalGrid canonical = canonicalForm(grid);
    std::string best = applySymmetry(canonical.toCanonical, puzzle);
    if (canonical.automorphismCount == 1) return best;
    const std::string moved = best;
    for (const GridSymmetry& symmetry : automorphisms(canonical.form))
        best = std::min(best, applySymmetry(symmetry, moved));
    return best;
}

// The map with number code, 0 <= code < 2 * 6^8: one base-6 digit per
// block order (bands, stacks) and per order inside a block.
GridMap gridMapNumber(int code) {
    std::array<int, 3> bands{}, stacks{};
    std::array<std::array<int, 3>, 3> rowsInBand{}, columnsInStack{};
    auto nextOrder = [&code](std::array<int, 3>& order) {
        for (int k = 0; k < 3; ++k)
            order[k] = permutationsOf3[code % 6][k];
        code /= 6;
    };
    nextOrder(bands);
    nextOrder(stacks);
    for (int block = 0; block < 3; ++block) {
        nextOrder(rowsInBand[block]);
        nextOrder(columnsInStack[block]);
    }
    return makeGridMap(code == 1, bands, rowsInBand, stacks, columnsInStack);
}

CanonicalGrid canonicalFormBruteForce(std::string_view grid) {
    constexpr int mapCount = 2 * 6 * 6 * 6 * 6 * 6 * 6 * 6 * 6;
    CanonicalGrid result;
    char image[81];
    for (int code = 0; code < mapCount; ++code) {
        GridSymmetry symmetry;
        symmetry.map = gridMapNumber(code);
        // Digits numbered in order of first appearance, image cell by image cell.
        symmetry.digits.fill('0');
        char next = '1';
        for (int i = 0; i < 9; ++i) {
            for (int j = 0; j < 9; ++j) {
                const GridMap& map = symmetry.map;
                const int source = map.transpose ? 9 * map.columns[j] + map.rows[i]
                                                 : 9 * map.rows[i] + map.columns[j];
                char& label = symmetry.digits[grid[source] - '0'];
                if (label == '0') label = next++;
                image[9 * i + j] = label;
            }
        }
        const std::string_view imageText(image, 81);
        if (result.automorphismCount == 0 || imageText < result.form) {
            result.form.assign(image, 81);
            result.toCanonical = symmetry;
            result.automorphismCount = 1;
        } else if (imageText == result.form) {
            ++result.automorphismCount;
        }
    }
    return result;
}
