// Drawing of grid pictures. Elements are written in paint order: page,
// coloured cells, set numbers, digits, grid lines, outlines, title, legend.
#include "apps/common/GridPicture.h"

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

// Builds SVG text for one or more 9x9 grids and writes it to a file. gridPicturesSvg sums the
// sizes from gridPictureSize for the document header, then lets drawPicture append each picture to
// one growing string. The height is worked out before the legend is drawn, so legendLines and
// legendTexts must cut a set into the same number of lines. Nothing in the drawing path checks its
// input: a caller runs gridPictureProblem first, because drawPicture indexes the grid, the puzzle
// and a table of cells directly. writeGridPictureFile puts the finished text on disk.
const char* const kPictureColours[kPictureColourCount] = {
    "#8dd3c7", "#ffffb3", "#bebada", "#fb8072", "#80b1d3", "#fdb462",
    "#b3de69", "#fccde5", "#d9d9d9", "#bc80bd", "#ccebc5", "#ffed6f",
};

namespace {

// 9 * 40 = 360 units, without the margins.
constexpr int kGridSide = 9 * kPictureCell;
constexpr int kCodesPerLegendLine = 12;
constexpr const char* kLightDigit = "#777777";
constexpr const char* kOutline = "#d62728";

// The second digit needs its own test because 20, 30 and so on lie inside 11..99. An accepted code
// is below 100, so it can index setsOfCell in drawPicture.
bool isCode(int code) {
    return code >= 11 && code <= 99 && code % 10 != 0;
}

int titleHeight(const GridPicture& picture) {
    return picture.title.empty() ? 0 : kPictureTitleHeight;
}

// Codes in ascending order without repeats: the cells a set colours.
std::vector<int> distinctCodes(const std::vector<int>& codes) {
    std::vector<int> sorted = codes;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

// Rounds up: 12 codes give (12 + 11) / 12 = 1 line and 13 give 24 / 12 = 2. An empty set gives 0
// by that formula and is raised to 1, since legendTexts still writes "{}" for it.
int legendLines(const std::vector<int>& codes) {
    const int count = static_cast<int>(distinctCodes(codes).size());
    return std::max(1, (count + kCodesPerLegendLine - 1) / kCodesPerLegendLine);
}

// The added margin is the one below the legend; the gap between grid and legend is the second
// margin in gridPictureSize. Without sets and highlight there is no legend, and that second margin
// becomes the bottom edge.
int legendHeight(const GridPicture& picture) {
    int lines = 0;
    for (const std::vector<int>& set : picture.sets)
        lines += legendLines(set);
    if (!picture.highlight.empty()) lines += legendLines(picture.highlight);
    return lines == 0 ? 0 : lines * kPictureLegendLine + kPictureMargin;
}

// A coordinate: whole numbers as such, others with two decimals.
std::string number(double value) {
    char text[32];
    const long long whole = static_cast<long long>(value);
    // A third of a cell is 13.333..., written "13.33", while half a cell is written "20" and not
    // "20.00".
    if (static_cast<double>(whole) == value)
        std::snprintf(text, sizeof text, "%lld", whole);
    else
        std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative
        // there, hence below 0x20, and turn into spaces. Tabs and line ends become spaces too.
        default:
            // Control characters are not allowed in XML text.
            out += static_cast<unsigned char>(ch) < 0x20 ? ' ' : ch;
        }
    }
    return out;
}

// The legend lines of one entry: "<label>{11,12,...}", cut after every
// kCodesPerLegendLine codes.
std::vector<std::string> legendTexts(const std::string& label, const std::vector<int>& codes) {
    const std::vector<int> cells = distinctCodes(codes);
    std::vector<std::string> lines;
    std::string line = label + "{";
    for (std::size_t k = 0; k < cells.size(); ++k) {
        // The cut comes before the code is added, so a full line keeps its trailing comma and a
        // set of exactly 12 codes stays on one line. The test for k > 0 prevents a cut ahead of
        // the first code.
        if (k > 0 && k % kCodesPerLegendLine == 0) {
            lines.push_back(line);
            line = "   ";
        }
        line += std::to_string(cells[k]) + (k + 1 < cells.size() ? "," : "}");
    }
    // The loop writes the closing brace together with the last code, so an empty set has to get
    // its brace here.
    if (cells.empty()) line += "}";
    lines.push_back(line);
    return lines;
}

void drawPicture(const GridPicture& picture, std::string& out) {
    const int top = kPictureMargin + titleHeight(picture);
    const int left = kPictureMargin;
    // A code's last digit is its column and its first digit its row. Code 23 without a title
    // starts at x = 16 + 40 * 2 = 96 and y = 16 + 40 * 1 = 56.
    const auto cellLeft = [&](int code) { return left + kPictureCell * (code % 10 - 1); };
    const auto cellTop = [&](int code) { return top + kPictureCell * (code / 10 - 1); };

    // Which sets each cell lies in, in set order.
    std::vector<std::vector<int>> setsOfCell(100);
    // Going through distinctCodes keeps a code repeated within one set from giving its cell two
    // stripes of the same colour. The outer loop runs in set order, which fixes the order of the
    // stripes from left to right.
    for (std::size_t s = 0; s < picture.sets.size(); ++s)
        for (int code : distinctCodes(picture.sets[s]))
            setsOfCell[code].push_back(static_cast<int>(s));
    // With more than 12 sets the colours repeat, so colour alone no longer tells which set a
    // stripe belongs to.
    const bool numbered = picture.sets.size() > static_cast<std::size_t>(kPictureColourCount);

    // Codes such as 20 are visited as well, but their lists are empty when the picture passed
    // gridPictureProblem, so nothing is drawn for them.
    for (int code = 11; code <= 99; ++code) {
        const std::vector<int>& inSets = setsOfCell[code];
        // The lower bound of 1 avoids a division by zero for a cell in no set. A cell in three
        // sets gets stripes 13.33 wide at offsets 0, 13.33 and 26.67.
        const double stripe =
            static_cast<double>(kPictureCell) / std::max<std::size_t>(1, inSets.size());
        for (std::size_t k = 0; k < inSets.size(); ++k) {
            out += "<rect x=\"" + number(cellLeft(code) + stripe * k) + "\" y=\"" +
                   number(cellTop(code)) + "\" width=\"" + number(stripe) + "\" height=\"" +
                   number(kPictureCell) + "\" fill=\"" +
                   kPictureColours[inSets[k] % kPictureColourCount] + "\"/>\n";
            if (numbered)
                out += "<text x=\"" + number(cellLeft(code) + stripe * k + 2) + "\" y=\"" +
                       number(cellTop(code) + 10) + "\" font-size=\"9\">" +
                       std::to_string(inSets[k] + 1) + "</text>\n";
        }
    }

    for (int position = 0; position < 81; ++position) {
        // Turns a row-major index into a cell code: 0 gives 11, 10 gives 10 + 1 + 11 = 22, and 80
        // gives 80 + 8 + 11 = 99.
        const int code = 10 * (position / 9) + position % 9 + 11;
        const bool hasPuzzle = !picture.puzzle.empty();
        // hasPuzzle is tested first because an empty puzzle has no character to read at this
        // position.
        const bool given =
            hasPuzzle && picture.puzzle[position] >= '1' && picture.puzzle[position] <= '9';
        out += "<text x=\"" + number(cellLeft(code) + kPictureCell / 2) + "\" y=\"" +
               number(cellTop(code) + 29) + "\" text-anchor=\"middle\" font-size=\"24\"";
        if (given) out += " font-weight=\"bold\"";
        // Without a puzzle neither attribute is written, so the digits keep the default black fill
        // and normal weight. The digit itself comes from the grid, even where the puzzle has a
        // clue.
        if (hasPuzzle && !given) out += std::string(" fill=\"") + kLightDigit + "\"";
        out += std::string(">") + picture.grid[position] + "</text>\n";
    }

    // Thin lines between cells, then thick lines around boxes and the grid.
    for (int k = 1; k < 9; ++k) {
        if (k % 3 == 0) continue;
        const std::string at = number(left + kPictureCell * k);
        const std::string down = number(top + kPictureCell * k);
        out += "<line x1=\"" + at + "\" y1=\"" + number(top) + "\" x2=\"" + at + "\" y2=\"" +
               number(top + kGridSide) + "\" stroke=\"#999999\" stroke-width=\"1\"/>\n";
        out += "<line x1=\"" + number(left) + "\" y1=\"" + down + "\" x2=\"" +
               number(left + kGridSide) + "\" y2=\"" + down +
               "\" stroke=\"#999999\" stroke-width=\"1\"/>\n";
    }
    for (int k = 0; k <= 9; k += 3) {
        const std::string at = number(left + kPictureCell * k);
        const std::string down = number(top + kPictureCell * k);
        // The ends reach 1.5 units past the grid, half the stroke width, so that the horizontal
        // and vertical border lines meet in full square corners instead of leaving a notch.
        out += "<line x1=\"" + at + "\" y1=\"" + number(top - 1.5) + "\" x2=\"" + at + "\" y2=\"" +
               number(top + kGridSide + 1.5) + "\" stroke=\"#000000\" stroke-width=\"3\"/>\n";
        out += "<line x1=\"" + number(left - 1.5) + "\" y1=\"" + down + "\" x2=\"" +
               number(left + kGridSide + 1.5) + "\" y2=\"" + down +
               "\" stroke=\"#000000\" stroke-width=\"3\"/>\n";
    }

    // The 3-unit stroke is centred on a rectangle inset by 3, so it covers 1.5 to 4.5 units inside
    // the cell. A thick grid line reaches 1.5 units into the cell, so the two touch without
    // overlapping.
    for (int code : distinctCodes(picture.highlight))
        out += "<rect x=\"" + number(cellLeft(code) + 3) + "\" y=\"" + number(cellTop(code) + 3) +
               "\" width=\"" + number(kPictureCell - 6) + "\" height=\"" +
               number(kPictureCell - 6) + "\" fill=\"none\" stroke=\"" + kOutline +
               "\" stroke-width=\"3\"/>\n";

    if (!picture.title.empty())
        out += "<text x=\"" + number(left) + "\" y=\"" + number(kPictureMargin + 16) +
               "\" font-size=\"16\" font-weight=\"bold\">" + escaped(picture.title) + "</text>\n";

    // One entry per set, then the outlined cells.
    int y = top + kGridSide + kPictureMargin;
    // Captures y by reference and moves it down one legend line per text line, so the order of the
    // calls is the order on the page. The swatch is drawn before y moves and therefore stands
    // beside the entry's first line only.
    const auto entry = [&](const std::string& label, const std::vector<int>& codes,
                           const std::string& swatch) {
        out += "<rect x=\"" + number(left) + "\" y=\"" + number(y + 3) +
               "\" width=\"14\" height=\"14\" " + swatch + "/>\n";
        for (const std::string& line : legendTexts(label, codes)) {
            out += "<text x=\"" + number(left + 22) + "\" y=\"" + number(y + 15) +
                   "\" font-size=\"13\">" + escaped(line) + "</text>\n";
            y += kPictureLegendLine;
        }
    };
    // Labels count from 1 like the numbers in the stripes, and the colour uses the same remainder
    // as the cells: set index 12 is labelled 13 and shares the first colour.
    for (std::size_t s = 0; s < picture.sets.size(); ++s)
        entry(std::to_string(s + 1) + ": ", picture.sets[s],
              std::string("fill=\"") + kPictureColours[s % kPictureColourCount] +
                  "\" stroke=\"#666666\"");
    // Must be the same condition as in legendHeight, or the page would be too short or too tall
    // for the entries.
    if (!picture.highlight.empty())
        entry("outlined: ", picture.highlight,
              std::string("fill=\"none\" stroke=\"") + kOutline + "\" stroke-width=\"2\"");
}

} // namespace

std::string gridPictureProblem(const GridPicture& picture) {
    // This check comes first because the clue comparison further down reads the grid at all 81
    // positions. Only the first problem found is reported.
    if (picture.grid.size() != 81 || !std::all_of(picture.grid.begin(), picture.grid.end(),
                                                  [](char ch) { return ch >= '1' && ch <= '9'; }))
        return "the grid must be 81 digits 1-9";
    for (const std::vector<int>& set : picture.sets)
        for (int code : set)
            if (!isCode(code)) return "no cell has the code " + std::to_string(code);
    for (int code : picture.highlight)
        if (!isCode(code)) return "no cell has the code " + std::to_string(code);
    if (picture.puzzle.empty()) return "";
    if (picture.puzzle.size() != 81) return "the puzzle must be 81 characters";
    for (int position = 0; position < 81; ++position) {
        const char clue = picture.puzzle[position];
        // An empty mark or a clue equal to the grid's digit is fine. What gets past this line is
        // either a character that is no clue at all or a digit that contradicts the grid, and the
        // two get different messages.
        if (clue == '0' || clue == '.' || clue == picture.grid[position]) continue;
        const std::string cell = std::to_string(10 * (position / 9) + position % 9 + 11);
        if (clue < '1' || clue > '9')
            return "the puzzle has the character '" + std::string(1, clue) + "' in cell " + cell;
        return "the puzzle's clue " + std::string(1, clue) + " in cell " + cell +
               " differs from the grid's " + picture.grid[position];
    }
    return "";
}

// A picture without title and legend is 2 * 16 + 360 = 392 units in both directions.
PictureSize gridPictureSize(const GridPicture& picture) {
    return {2 * kPictureMargin + kGridSide,
            2 * kPictureMargin + titleHeight(picture) + kGridSide + legendHeight(picture)};
}

std::string gridPicturesSvg(const std::vector<GridPicture>& pictures) {
    PictureSize document;
    // The pictures are stacked, so the document is as wide as the widest and as high as all
    // together. This needs a pass of its own because the header carrying the size is written
    // before any picture.
    for (const GridPicture& picture : pictures) {
        const PictureSize size = gridPictureSize(picture);
        document.width = std::max(document.width, size.width);
        document.height += size.height;
    }
    const std::string width = std::to_string(document.width);
    const std::string height = std::to_string(document.height);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
                      "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n" + "<rect width=\"" +
                      width + "\" height=\"" + height + "\" fill=\"#ffffff\"/>\n";
    int y = 0;
    for (const GridPicture& picture : pictures) {
        // drawPicture places every picture at its own origin, and the group shifts it down by the
        // heights of those before it. Two pictures of height 392 are shifted by 0 and 392. A
        // single picture gets no group.
        if (pictures.size() > 1)
            out += "<g transform=\"translate(0 " + std::to_string(y) + ")\">\n";
        drawPicture(picture, out);
        if (pictures.size() > 1) out += "</g>\n";
        y += gridPictureSize(picture).height;
    }
    return out + "</svg>\n";
}

namespace {

bool writeWhole(const std::string& fileName, const std::string& text) {
    std::FILE* stream = std::fopen(fileName.c_str(), "wb");
    if (stream == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // fclose writes out what is still buffered, so a full disk may show only here. It stands first
    // in the expression so that the stream is closed even after a short write.
    return std::fclose(stream) == 0 && written;
}

} // namespace

bool writeGridPictureFile(const std::string& fileName, const std::vector<GridPicture>& pictures) {
    const std::string text = gridPicturesSvg(pictures);
    struct stat status;
    // Renaming over a device or pipe would replace its directory entry instead of sending it the
    // text, so these are written directly. A name that does not exist yet fails stat and takes the
    // temporary route.
    if (stat(fileName.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return writeWhole(fileName, text);
    // The process id keeps two programs writing the same name apart.
    const std::string temporaryName = fileName + ".tmp" + std::to_string(getpid());
    // The temporary name extends the full path, so both names lie in the same folder and the
    // rename needs no copy between file systems. If either step fails, the partial file is removed
    // and an existing picture stays as it was.
    if (!writeWhole(temporaryName, text) ||
        std::rename(temporaryName.c_str(), fileName.c_str()) != 0) {
        std::remove(temporaryName.c_str());
        return false;
    }
    return true;
}
