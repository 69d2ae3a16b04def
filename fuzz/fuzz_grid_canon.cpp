// Fuzz target of the canonical form on a grid line of gridcat canon: the
// first 81 bytes of the input, taken when they form a completed grid.
//
// What must hold: the form is a completed grid starting 123456789 and is its
// own canonical form with the same automorphism count (1 to 648), the map
// found takes the grid to it, and the listed automorphisms fix the grid.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/GridFile.h"
#include "core/GridSymmetry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 81) return 0;
    const std::string grid(reinterpret_cast<const char*>(data), 81);
    if (!isValidCompletedGrid(grid.c_str(), RuleSet::Standard)) return 0;
    const CanonicalGrid canonical = canonicalForm(grid);
    fuzzCheck(canonical.form.size() == 81 && canonical.form.compare(0, 9, "123456789") == 0);
    fuzzCheck(isValidCompletedGrid(canonical.form.c_str(), RuleSet::Standard));
    fuzzCheck(canonical.automorphismCount >= 1 && canonical.automorphismCount <= 648);
    fuzzCheck(applySymmetry(canonical.toCanonical, grid) == canonical.form);
    const CanonicalGrid again = canonicalForm(canonical.form);
    fuzzCheck(again.form == canonical.form);
    fuzzCheck(again.automorphismCount == canonical.automorphismCount);
    fuzzCheck(canonicalSymmetryCount(canonical.form) == canonical.automorphismCount);
    const std::vector<GridSymmetry> symmetries = automorphisms(grid);
    fuzzCheck(static_cast<int>(symmetries.size()) == canonical.automorphismCount);
    for (const GridSymmetry& symmetry : symmetries)
        fuzzCheck(applySymmetry(symmetry, grid) == grid);
    return 0;
}
