// The catalogue of essentially different grids in the Python module, as
// gridcat gives it: the grid of a catalogue index, the index of a grid's
// class, and grids drawn uniformly from all grids.
#include "python/Catalogue.h"

#include <pybind11/stl.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "apps/gridcat/CatalogueIndexText.h"
#include "core/GridCatalogue.h"
#include "core/GridSymmetry.h"
#include "core/RandomGrid.h"
#include "python/ModuleSupport.h"

namespace py = pybind11;

namespace {

// The catalogue index is parsed on the first call that needs it and then shared by later calls; if
// the parse throws, the static stays unset and the next call tries again. Lookups by index and by
// grid are held against what this index covers, and both raise ValueError with the same coverage
// text when they fall outside it. Random grids need no index, only a sampler and a seed. The loops
// that produce grids run without the interpreter lock, so Python arguments are converted before
// the release and Python results are built after it.
const CatalogueIndex& catalogueIndex() {
    static const CatalogueIndex index = [] {
        CatalogueIndex parsed;
        if (const Result<void> read = parsed.parse(kCatalogueIndexText); !read)
            throw std::runtime_error("the compiled-in " + read.message());
        return parsed;
    }();
    return index;
}

std::string coverage(const CatalogueIndex& index) {
    if (index.coveredGrids() == kCatalogueSize)
        return "the catalogue has " + std::to_string(kCatalogueSize) + " grids, indices 0 .. " +
               std::to_string(kCatalogueSize - 1);
    return "the catalogue index compiled in covers indices 0 .. " +
           std::to_string(index.coveredGrids() - 1) + " (top bands 0 .. " +
           std::to_string(index.coveredBands() - 1) + ") only";
}

py::object catalogue(std::int64_t from, const py::object& count) {
    const CatalogueIndex& index = catalogueIndex();
    // None and 1 both ask for one grid but differ in the result: None gives a plain string, 1 a
    // list of one string.
    const std::int64_t wanted = count.is_none() ? 1 : count.cast<std::int64_t>();
    if (from < 0 || wanted < 0)
        throw py::value_error("catalogue indices and counts are not negative");
    // Both numbers are known to be non-negative here, so the casts keep their values and the sum,
    // at most 2^64 - 2, cannot wrap. A range that ends exactly at the covered count is accepted.
    if (static_cast<std::uint64_t>(from) + static_cast<std::uint64_t>(wanted) >
        index.coveredGrids())
        throw py::value_error(coverage(index));
    std::vector<std::string> grids;
    {
        py::gil_scoped_release released;
        walkCatalogueRange(index, static_cast<std::uint64_t>(from),
                           static_cast<std::uint64_t>(wanted), [&](const char* grid, int) {
                               // Copies the 81 characters into a C++ string; no Python object may
                               // be touched here, since the lock is released.
                               grids.emplace_back(grid, 81);
                               return true;
                           });
    }
    if (count.is_none()) return py::str(grids.front());
    return py::cast(grids);
}

std::int64_t catalogueIndexOfGrid(const py::object& gridObject) {
    const PyGrid grid = gridArgument(gridObject);
    if (grid.rules != RuleSet::Standard)
        throw py::value_error("the catalogue holds grids under the standard rules");
    // Reducing the grid to its canonical form first gives every grid of a class the same index.
    const std::int64_t at = catalogueIndexOf(catalogueIndex(), canonicalForm(grid.text).form);
    if (at < 0) throw py::value_error(coverage(catalogueIndex()));
    return at;
}

std::vector<std::string> randomGrids(std::int64_t count, const py::object& seed) {
    if (count < 0) throw py::value_error("count must not be negative");
    // Without a seed, two draws are joined: the first is shifted into the upper 32 bits, the
    // second fills the lower ones.
    const std::uint64_t start =
        seed.is_none()
            ? (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()
            : seed.cast<std::uint64_t>();
    // Released only now because reading the seed needs the interpreter.
    py::gil_scoped_release released;
    UniformGridSampler sampler(start);
    std::vector<std::string> grids;
    for (std::int64_t k = 0; k < count; ++k)
        grids.push_back(sampler.next());
    return grids;
}

} // namespace

void bindCatalogue(py::module_& module) {
    module.attr("CATALOGUE_SIZE") = kCatalogueSize;
    module.def(
        "catalogue_covered", [] { return catalogueIndex().coveredGrids(); },
        "How many catalogue indices, from 0, the compiled-in index reaches.");
    module.def("catalogue", catalogue, py::arg("index"), py::arg("count") = py::none(),
               "The canonical grid of that catalogue index (gridcat list index 1); with count, "
               "the list of count grids from it on in catalogue order.");
    module.def("catalogue_index", catalogueIndexOfGrid, py::arg("grid"),
               "The catalogue index of the grid's class, as gridcat canon -index prints it.");
    module.def("random_grids", randomGrids, py::arg("count"), py::arg("seed") = py::none(),
               "count grids drawn uniformly from all completed grids, as gridcat random count "
               "-seed seed draws them (a fresh seed when none is given).");
}
