"""Canonical forms: invariant under every geometric map and relabelling,
different for different grids, with the known automorphism counts."""

import random

import pytest

import gridsweeper
from conftest import DG_GRID, EXAMPLE_GRID, GRID17, random_grids

MOST_CANONICAL = "123456789456789123789123456231564897564897231897231564312645978645978312978312645"


def random_symmetry(grid, rng):
    """The grid under a random transposition, band, row, stack and column
    order and relabelling: an essentially identical grid."""
    rows = [list(grid[9 * r : 9 * r + 9]) for r in range(9)]
    if rng.random() < 0.5:
        rows = [list(column) for column in zip(*rows)]

    def order():
        bands = rng.sample(range(3), 3)
        return [3 * b + k for b in bands for k in rng.sample(range(3), 3)]

    row_order, column_order = order(), order()
    rows = [[rows[r][c] for c in column_order] for r in row_order]
    digits = rng.sample("123456789", 9)
    relabel = {str(d + 1): digits[d] for d in range(9)}
    return "".join(relabel[ch] for row in rows for ch in row)


def test_canonical_form_is_invariant_under_symmetries():
    rng = random.Random(18)
    for grid in [EXAMPLE_GRID, GRID17, DG_GRID] + random_grids(10):
        form, automorphisms = gridsweeper.canonical(grid)
        assert form[:9] == "123456789"
        assert gridsweeper.canonical(form) == (form, automorphisms)
        for _ in range(20):
            assert gridsweeper.canonical(random_symmetry(grid, rng)) == (form, automorphisms)


def test_known_automorphism_counts_and_distinct_classes():
    assert gridsweeper.canonical(MOST_CANONICAL) == (MOST_CANONICAL, 648)
    forms = {gridsweeper.canonical(grid)[0] for grid in random_grids(20, seed=7)}
    assert len(forms) == 20


def test_canonical_refuses_variant_rules():
    with pytest.raises(ValueError, match="standard rules"):
        gridsweeper.canonical(gridsweeper.Grid(DG_GRID, rules="dg"))
