"""Grid values and the completion counter."""

import pytest

import gridsweeper
from conftest import DG_GRID, EXAMPLE_GRID, GRID17, TEST_DATA_DIR, random_grids, run

PUBLIC_17 = "000000010400000000020000000000050407008000300001090000300400200050100000000806000"


def test_grid_keeps_its_text_and_rules():
    grid = gridsweeper.Grid(EXAMPLE_GRID)
    assert grid.text == EXAMPLE_GRID and str(grid) == EXAMPLE_GRID
    assert grid.rules == "standard"
    assert grid.rows()[0] == "683295417" and len(grid.rows()) == 9
    assert repr(grid) == f"Grid('{EXAMPLE_GRID}')"
    dg = gridsweeper.Grid(DG_GRID, rules="dg")
    assert repr(dg) == f"Grid('{DG_GRID}', rules='dg')"
    # Nine lines of nine, as a grid is often written, are the same grid.
    assert gridsweeper.Grid("\n".join(grid.rows()) + "\n") == grid
    assert len({grid, gridsweeper.Grid(EXAMPLE_GRID), gridsweeper.Grid(DG_GRID)}) == 2
    assert gridsweeper.Grid(DG_GRID) != dg


@pytest.mark.parametrize(
    "text, rules, message",
    [
        (EXAMPLE_GRID[:80], "standard", "this text has 80 characters"),
        (EXAMPLE_GRID + "1", "standard", "this text has 82 characters"),
        (EXAMPLE_GRID[:40] + "0" + EXAMPLE_GRID[41:], "standard", "illegal character '0' at position 40"),
        (EXAMPLE_GRID[:5] + "x" + EXAMPLE_GRID[6:], "standard", "illegal character 'x' at position 5"),
        (EXAMPLE_GRID[1] + EXAMPLE_GRID[0] + EXAMPLE_GRID[2:], "standard", "not a valid completed grid under the standard rules"),
        (EXAMPLE_GRID, "x", "not a valid completed grid under the x rules"),
        (EXAMPLE_GRID, "dg", "not a valid completed grid under the dg rules"),
        (EXAMPLE_GRID, "samurai", 'rules must be "standard", "x" or "dg"'),
    ],
)
def test_grid_rejects_what_is_no_grid(text, rules, message):
    with pytest.raises(ValueError, match=message):
        gridsweeper.Grid(text, rules=rules)


def test_grids_the_set_tool_rejects_are_rejected():
    # The lines setprobe skips are exactly the texts Grid refuses, under
    # every rule set.
    candidates = [EXAMPLE_GRID, DG_GRID, GRID17, EXAMPLE_GRID[::-1], DG_GRID[::-1]]
    candidates += random_grids(3, "x") + random_grids(3, "dg")
    for rules, flag in (("standard", []), ("x", ["-x"]), ("dg", ["-dg"])):
        result = run("setprobe", "-", "-mcn", *flag, stdin="".join(g + "\n" for g in candidates), check=False)
        skipped = result.stdout.count("Invalid grid encountered")
        refused = 0
        for text in candidates:
            try:
                gridsweeper.Grid(text, rules=rules)
            except ValueError:
                refused += 1
        assert skipped == refused, (rules, result.stdout)


def test_a_plain_string_stands_for_a_standard_grid():
    assert gridsweeper.mcn(EXAMPLE_GRID, full=False) == gridsweeper.mcn(gridsweeper.Grid(EXAMPLE_GRID), full=False)
    with pytest.raises(ValueError):
        gridsweeper.mcn(EXAMPLE_GRID[1] + EXAMPLE_GRID[0] + EXAMPLE_GRID[2:])
    with pytest.raises(TypeError):
        gridsweeper.mcn(17)


def test_count_solutions():
    empty = "0" * 81
    cases = [
        (PUBLIC_17, 2, "standard", 1),
        (PUBLIC_17.replace("0", "."), 2, "standard", 1),
        (GRID17, 2, "standard", 1),
        (empty, 2, "standard", 2),
        (empty, 1000, "standard", 1000),
        (empty, 1000, "x", 1000),
        (EXAMPLE_GRID, 5, "standard", 1),
        (EXAMPLE_GRID, 5, "x", 0),
        (DG_GRID, 5, "dg", 1),
        # Two 1s in the first row: no completion.
        ("11" + "0" * 79, 2, "standard", 0),
        # The first 16 clues of the public puzzle leave several completions.
        (PUBLIC_17[:-4] + "0000", 2, "standard", 2),
    ]
    for puzzle, limit, rules, expected in cases:
        assert gridsweeper.count_solutions(puzzle, limit=limit, rules=rules) == expected, (puzzle, rules)


def test_count_solutions_on_the_public_17_clue_list():
    # Every listed puzzle has one completion, its listed solution; since no
    # 16-clue puzzle exists, each of them less any one clue has two or more.
    puzzles = (TEST_DATA_DIR / "puzzles17.txt").read_text().split()[:100]
    solutions = (TEST_DATA_DIR / "puzzles17-solutions.txt").read_text().split()[:100]
    for puzzle, solution in zip(puzzles, solutions):
        assert gridsweeper.count_solutions(puzzle) == 1
        assert all(c == "0" or c == s for c, s in zip(puzzle, solution))
        assert gridsweeper.count_solutions(solution) == 1
        for position, clue in enumerate(puzzle):
            if clue != "0":
                fewer = puzzle[:position] + "0" + puzzle[position + 1 :]
                assert gridsweeper.count_solutions(fewer) == 2, (puzzle, position)


@pytest.mark.parametrize(
    "puzzle, limit, rules, error",
    [
        ("0" * 80, 2, "standard", "81 characters"),
        ("x" + "0" * 80, 2, "standard", "illegal character 'x'"),
        ("0" * 81, 0, "standard", "limit must be at least 1"),
        ("0" * 81, 2, "killer", "rules must be"),
    ],
)
def test_count_solutions_refuses_bad_input(puzzle, limit, rules, error):
    with pytest.raises(ValueError, match=error):
        gridsweeper.count_solutions(puzzle, limit=limit, rules=rules)
