"""The catalogue functions against gridcat: list, canon -index and random."""

import pytest

import gridsweeper
from conftest import EXAMPLE_GRID, GRID17, run


def test_catalogue_grids_are_gridcat_list():
    covered = gridsweeper.catalogue_covered()
    assert covered == gridsweeper.CATALOGUE_SIZE == 5472730538
    # The start, a place in the middle, and the last two grids.
    for start, count in [(0, 5), (12345, 3), (3000000000, 2), (covered - 2, 2)]:
        listed = run("gridcat", "list", start, count).stdout.split()
        assert gridsweeper.catalogue(start, count) == listed
        assert gridsweeper.catalogue(start) == listed[0]
        assert [gridsweeper.catalogue_index(grid) for grid in listed] == list(range(start, start + count))


def test_canonical_forms_and_indices_are_gridcat_canon():
    grids = run("gridcat", "random", 30, "-seed", 18).stdout.split()
    assert grids == gridsweeper.random_grids(30, seed=18)
    grids += gridsweeper.catalogue(1000, 5) + [EXAMPLE_GRID, GRID17]
    result = run("gridcat", "canon", "-index", stdin="".join(g + "\n" for g in grids))
    lines = result.stdout.splitlines()
    assert len(lines) == len(grids)
    # Every grid has an index.
    for grid, line in zip(grids, lines):
        form, automorphisms, index = line.split()
        assert gridsweeper.canonical(grid) == (form, int(automorphisms))
        assert gridsweeper.catalogue_index(grid) == int(index)
        assert gridsweeper.catalogue(int(index)) == form


def test_random_grids_are_valid_and_differ_by_seed():
    grids = gridsweeper.random_grids(50, seed=1)
    assert len(set(grids)) == 50
    assert all(gridsweeper.Grid(grid) for grid in grids)
    assert gridsweeper.random_grids(3, seed=2) != gridsweeper.random_grids(3, seed=1)[:3]
    assert len(gridsweeper.random_grids(2)) == 2


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda: gridsweeper.catalogue(-1), "not negative"),
        (lambda: gridsweeper.catalogue(5472730538), "the catalogue has 5472730538 grids"),
        (lambda: gridsweeper.catalogue(5472730537, 2), "the catalogue has 5472730538 grids"),
        (lambda: gridsweeper.random_grids(-1), "must not be negative"),
    ],
)
def test_catalogue_refuses_what_it_cannot_answer(call, error):
    with pytest.raises(ValueError, match=error):
        call()
