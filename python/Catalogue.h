// The catalogue functions of the Python module: catalogue, catalogue_index,
// catalogue_covered, random_grids and CATALOGUE_SIZE, over the catalogue
// index that gridcat compiles in.
#pragma once

#include <pybind11/pybind11.h>

void bindCatalogue(pybind11::module_& module);
