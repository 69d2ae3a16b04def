"""unavoidable_sets and mcn against setprobe's JSON records (setprobe -json -p)
on the sample grids and on random grids under all three rule sets."""

import pytest

import gridsweeper
from conftest import DG_GRID, EXAMPLE_GRID, GRID17, random_grids, run, setprobe_records

RULE_FLAGS = {"standard": [], "x": ["-x"], "dg": ["-dg"]}


def grids_for(rules):
    if rules == "standard":
        return [EXAMPLE_GRID, GRID17] + random_grids(4, "standard")
    if rules == "x":
        return random_grids(4, "x")
    return [DG_GRID] + random_grids(3, "dg")


def check_against_setprobe(grids, rules, full=True, external=None, options=()):
    flags = RULE_FLAGS[rules] + ([] if full else ["-uquick"]) + list(options)
    records = setprobe_records(grids, *flags)
    assert [r["grid"] for r in records] == grids
    for record in records:
        grid = gridsweeper.Grid(record["grid"], rules=rules)
        sets = gridsweeper.unavoidable_sets(grid, full=full, external=external)
        assert sets == [frozenset(s) for s in record["allSets"]]
        assert len(sets) == record["sets"]
        mcn, collection = gridsweeper.mcn(grid, full=full, external=external)
        assert mcn == record["mcn"] == len(collection)
        assert collection == [frozenset(s) for s in record["collection"]]
    return records


@pytest.mark.parametrize("rules", ["standard", "x", "dg"])
def test_sets_and_mcn_match_setprobe(rules):
    check_against_setprobe(grids_for(rules), rules)


@pytest.mark.parametrize("rules", ["standard", "x", "dg"])
def test_quick_sets_match_setprobe_uquick(rules):
    check_against_setprobe(grids_for(rules)[:2], rules, full=False)


def test_sets_are_in_set_order_and_pairwise_disjoint_in_the_collection():
    sets = gridsweeper.unavoidable_sets(EXAMPLE_GRID)
    keys = [(len(s), sorted(s)) for s in sets]
    assert keys == sorted(keys) and len(set(sets)) == len(sets)
    mcn, collection = gridsweeper.mcn(EXAMPLE_GRID)
    assert mcn == 12
    cells = [c for s in collection for c in s]
    assert len(cells) == len(set(cells))
    assert all(s in sets for s in collection)


def test_external_sets_as_a_file_and_as_a_collection(workdir):
    # The full finders' larger sets handed to the quick finders: as a file
    # (the -unav of setprobe) and as a Python collection, with sets that are
    # not unavoidable and a line that is no set, which both drop.
    grid = EXAMPLE_GRID
    large = [s for s in gridsweeper.unavoidable_sets(grid) if len(s) >= 12]
    assert large
    bogus = [frozenset({11, 12}), frozenset({11, 22, 33, 44})]
    lines = ["{" + ",".join(map(str, sorted(s))) + "}" for s in large + bogus] + ["{11,1x}"]
    path = workdir / "external.txt"
    path.write_text("\n".join(lines) + "\n")

    records = check_against_setprobe([grid], "standard", full=False, external=str(path), options=["-unav", str(path)])
    assert records[0]["sets"] > len(gridsweeper.unavoidable_sets(grid, full=False))
    from_path = gridsweeper.unavoidable_sets(grid, full=False, external=path)
    assert from_path == gridsweeper.unavoidable_sets(grid, full=False, external=large + bogus)
    assert all(s in from_path for s in large) and not any(s in from_path for s in bogus)


def test_external_file_that_cannot_be_read(workdir):
    missing = workdir / "missing.txt"
    shown = run("setprobe", "-", "-unav", missing, stdin=EXAMPLE_GRID + "\n").stdout
    message = f"Unable to read external unavoidables from file {missing}."
    assert message in shown
    with pytest.raises(OSError) as raised:
        gridsweeper.unavoidable_sets(EXAMPLE_GRID, external=str(missing))
    assert str(raised.value) == message


@pytest.mark.parametrize(
    "external, error",
    [([[11, 100]], ValueError), ([[11, 20]], ValueError), ([11, 12], TypeError)],
)
def test_external_collection_with_bad_cells(external, error):
    with pytest.raises(error):
        gridsweeper.unavoidable_sets(EXAMPLE_GRID, external=external)
