// Pictures of a grid as SVG text, drawn the same way for the programs' -svg
// files and the Python module: a 9x9 grid with box lines; the digits of a
// puzzle in bold over the grid's other digits in light grey (all digits
// plain when there is no puzzle); each set of cells as a coloured background
// of its cells with a legend line below the grid; highlighted cells outlined.
//
// Geometry, in SVG user units (one unit is one pixel when rendered at the
// document's size): the cell of row r and column c (1..9) has its top-left
// corner at (kPictureMargin + kPictureCell * (c - 1),
// kPictureMargin + titleHeight + kPictureCell * (r - 1)), where titleHeight is
// kPictureTitleHeight with a title and 0 without. Set i (from 0) has colour
// kPictureColours[i % kPictureColourCount]; a cell that lies in k of the sets
// is split into k equal vertical stripes in set order. With more sets than
// colours each coloured stripe also carries its set's number (from 1).
// The legend starts kPictureMargin below the grid, one or more lines of
// kPictureLegendLine units per set, and the picture ends kPictureMargin below
// the legend. Output depends on the input alone, so a picture can be
// compared byte for byte.
#pragma once

#include <string>
#include <vector>

struct GridPicture {
    std::string grid;                   // 81 digits '1'..'9', row-major
    std::vector<std::vector<int>> sets; // cell codes (10 * row + column) of each coloured set
    std::string puzzle;                 // "" or 81 characters: a clue, or '0' / '.' for none
    std::vector<int> highlight;         // cell codes of the outlined cells
    std::string title;                  // a line above the grid, "" for none
};

constexpr int kPictureMargin = 16;      // around the grid and the legend
constexpr int kPictureCell = 40;        // side of one cell
constexpr int kPictureTitleHeight = 28; // the title line, when there is one
constexpr int kPictureLegendLine = 20;  // one line of the legend
constexpr int kPictureColourCount = 12;
// A qualitative palette of twelve light colours that stay apart from each
// other and under black digits (ColorBrewer's Set3).
extern const char* const kPictureColours[kPictureColourCount];

// Why the picture cannot be drawn ("" when it can): a grid that is not 81
// digits, a cell code outside 11..99 or with a 0 digit, a puzzle that is not
// 81 characters or whose clue differs from the grid's digit.
std::string gridPictureProblem(const GridPicture& picture);

struct PictureSize {
    int width = 0;
    int height = 0;
};
PictureSize gridPictureSize(const GridPicture& picture);

// The SVG document of the pictures one below the other, in order; for one
// picture its own document. Every picture must be drawable (see
// gridPictureProblem).
std::string gridPicturesSvg(const std::vector<GridPicture>& pictures);
inline std::string gridPictureSvg(const GridPicture& picture) {
    return gridPicturesSvg({picture});
}

// Writes the document of the pictures to the file: through a temporary file
// in its folder renamed over it once complete, so a picture file is never
// seen half-written; straight to the file when it is a device or a pipe
// (/dev/stdout). False when it could not be written.
bool writeGridPictureFile(const std::string& fileName, const std::vector<GridPicture>& pictures);
