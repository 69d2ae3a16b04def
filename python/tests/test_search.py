"""gridsweeper.search against the sweeper's puzzle files; the public 17-clue
puzzle of the sample branch; progress; stopping by Ctrl-C, by the progress
callback and by stop(), each leaving the interpreter usable."""

import _thread
import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

import gridsweeper
from conftest import BIN_DIR, DG_GRID, GRID17, SAMPLES, random_grids, run

PUBLIC_17 = "000000010400000000020000000000050407008000300001090000300400200050100000000806000"
BRANCH = [int(code) for code in (SAMPLES / "grid17-branch.txt").read_text().split()]


def sweeper_puzzles(workdir, grid, n, *options, first_clues=()):
    """The unique and pseudo-puzzles sweeper64 writes for the grid."""
    (workdir / "grid.txt").write_text(grid + "\n")
    stdin = " ".join(map(str, first_clues)) + "\n"
    arguments = ["grid.txt", n, "-pseudos", *options]
    if first_clues:
        arguments += ["-firstclues", len(first_clues)]
    result = run("sweeper64", *arguments, stdin=stdin, cwd=workdir)
    # Under -x and -dg the file names carry the rules, as the cache names do.
    rules = ".x" if "-x" in options else ".dg" if "-dg" in options else ""
    suffix = "".join(f"-{code}" for code in first_clues) + rules + ".txt"
    uniques = (workdir / f"grid-{n}-puzzles{suffix}").read_text().split()
    pseudos = (workdir / f"grid-pseudo-{n - 1}-puzzles{suffix}").read_text().split()
    return sorted(uniques), sorted(pseudos), result.stdout


def module_puzzles(grid, n, **options):
    found = gridsweeper.search(grid, n, pseudos=True, **options)
    puzzles = list(found)
    summary = found.summary
    assert summary["complete"]
    clues = lambda p: sum(ch != "0" for ch in p)
    uniques = sorted(p for p in puzzles if clues(p) == n)
    pseudos = sorted(p for p in puzzles if clues(p) == n - 1)
    assert len(uniques) + len(pseudos) == len(puzzles)
    assert (summary["uniques"], summary["pseudos"]) == (len(uniques), len(pseudos))
    return uniques, pseudos, summary


def test_the_sample_branch_holds_the_public_17_clue_puzzle():
    found = gridsweeper.search(GRID17, 17, threads=1, first_clues=BRANCH[:5])
    assert list(found) == [PUBLIC_17]
    summary = found.summary
    assert summary["complete"] and summary["uniques"] == 1 and summary["mcn"] == 11
    assert summary["first_clues"] == BRANCH[:5]
    assert gridsweeper.count_solutions(PUBLIC_17) == 1


@pytest.mark.parametrize(
    "grid, n, rules, first_clues, threads",
    [
        (GRID17, 18, "standard", BRANCH[:5], 1),
        (GRID17, 19, "standard", BRANCH[:7], 3),
        (DG_GRID, 13, "dg", [61, 97, 75], 2),
    ],
)
def test_search_matches_the_sweepers_puzzle_files(workdir, grid, n, rules, first_clues, threads):
    options = {"standard": [], "x": ["-x"], "dg": ["-dg"]}[rules]
    uniques, pseudos, report = sweeper_puzzles(workdir, grid, n, *options, first_clues=first_clues)
    mine, my_pseudos, summary = module_puzzles(
        gridsweeper.Grid(grid, rules=rules), n, threads=threads, first_clues=first_clues or None
    )
    assert (mine, my_pseudos) == (uniques, pseudos)
    assert uniques or pseudos, "a case that finds nothing shows little"
    assert f"There are {len(uniques)} {n}-puzzles" in report
    # Each unique puzzle has one completion, each pseudo-puzzle two.
    for puzzle in mine:
        assert gridsweeper.count_solutions(puzzle, rules=rules) == 1
    for puzzle in my_pseudos:
        assert gridsweeper.count_solutions(puzzle, limit=3, rules=rules) == 2


def test_search_on_random_grids_under_every_rule_set(workdir):
    # The fewest clues a search can ask for: few candidates and, on random
    # grids, no puzzle; the same empty files and candidates to count.
    for rules in ("standard", "x", "dg"):
        grid = random_grids(1, rules, seed=18)[0]
        mcn = gridsweeper.mcn(gridsweeper.Grid(grid, rules=rules))[0]
        options = {"standard": [], "x": ["-x"], "dg": ["-dg"]}[rules]
        for n in (max(7, mcn), max(7, mcn) + 1):
            uniques, pseudos, _ = sweeper_puzzles(workdir, grid, n, *options)
            assert module_puzzles(gridsweeper.Grid(grid, rules=rules), n, threads=2)[:2] == (uniques, pseudos)


def test_fewer_clues_than_the_mcn_find_nothing_at_once():
    found = gridsweeper.search(GRID17, 10)
    assert list(found) == []
    assert found.summary["complete"] and found.summary["candidates"] == 0


@pytest.mark.parametrize(
    "arguments, error",
    [
        (dict(n=6), "the number of clues must be 7 to 30"),
        (dict(n=31), "the number of clues must be 7 to 30"),
        (dict(n=17, threads=-1), "threads must be"),
        (dict(n=17, first_clues=[11]), "11 is not a valid clue no. 1: choose from {17,18,97,98}"),
        (dict(n=17, first_clues=list(range(11, 23))), "at most 11 first clues"),
    ],
)
def test_search_refuses_bad_arguments(arguments, error):
    with pytest.raises(ValueError, match=error):
        gridsweeper.search(GRID17, **arguments)


def test_progress_reaches_the_callback():
    snapshots = []
    found = gridsweeper.search(GRID17, 18, threads=2, first_clues=BRANCH[:5], progress=snapshots.append)
    puzzles = list(found)
    assert snapshots and snapshots[-1]["branches_done"] == snapshots[-1]["branches_total"]
    done = [s["branches_done"] for s in snapshots]
    assert done == sorted(done)
    assert snapshots[-1]["uniques"] == len(puzzles) == found.summary["uniques"]


def test_a_stop_loses_none_of_the_puzzles_found():
    # The branch's search has ended before the first next(), which takes the
    # last progress snapshot and the first puzzle together; the callback
    # stops the iteration there, and that puzzle comes after it with the rest.
    class Enough(Exception):
        pass

    def callback(snapshot):
        raise Enough()

    expected = sorted(gridsweeper.search(GRID17, 19, threads=1, first_clues=BRANCH[:7]))
    found = gridsweeper.search(GRID17, 19, threads=2, first_clues=BRANCH[:7], progress=callback)
    deadline = time.monotonic() + 300
    while not found.summary["complete"]:
        assert time.monotonic() < deadline, "the branch's search did not end"
        time.sleep(0.01)
    with pytest.raises(Enough):
        next(found)
    assert sorted(found) == expected
    assert found.summary["uniques"] == len(expected)


def full_search():
    # The whole 17-clue search of the sample grid: about 20 processor seconds
    # in Release, so every test below stops it early.
    return gridsweeper.search(GRID17, 17, threads=2)


def interpreter_still_works():
    found = gridsweeper.search(GRID17, 17, threads=1, first_clues=BRANCH[:7])
    assert list(found) == [PUBLIC_17]


@pytest.fixture
def ctrl_c_raises():
    # Ctrl-C raises KeyboardInterrupt here and in the interpreters started
    # here, as at a prompt, also under a runner that a shell started in the
    # background with SIGINT ignored: an ignored signal stays ignored across
    # exec (and interrupt_main then does nothing), a handled one starts at
    # its default, which Python replaces by its own handler.
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    yield
    signal.signal(signal.SIGINT, previous)


def test_ctrl_c_stops_the_search_and_the_interpreter_goes_on(ctrl_c_raises):
    asked = []

    def interrupt(snapshot):
        if snapshot["branches_done"] >= 3 and not asked:
            asked.append(True)
            _thread.interrupt_main()

    found = gridsweeper.search(GRID17, 17, threads=2, progress=interrupt)
    with pytest.raises(KeyboardInterrupt):
        for _ in found:
            pass
    summary = found.summary
    assert not summary["complete"] and summary["nodes"] > 0
    assert list(found) == []  # stopped: nothing more comes
    interpreter_still_works()


def test_an_exception_in_the_callback_stops_the_search():
    class Enough(Exception):
        pass

    def callback(snapshot):
        raise Enough()

    found = gridsweeper.search(GRID17, 17, threads=2, progress=callback)
    with pytest.raises(Enough):
        next(found)
    assert not found.summary["complete"]
    interpreter_still_works()


def test_stop_and_with_blocks_end_the_search():
    found = full_search()
    found.stop()
    assert not found.summary["complete"]
    with full_search() as found:
        pass
    assert not found.summary["complete"]
    # A search never iterated nor stopped ends with its object or the
    # interpreter.
    full_search()
    interpreter_still_works()


def test_sigint_to_the_process_interrupts_a_search(workdir, ctrl_c_raises):
    # A real Ctrl-C: SIGINT sent to a Python process that is iterating.
    script = textwrap.dedent(
        f"""
        import sys, gridsweeper
        grid = "{GRID17}"
        found = gridsweeper.search(grid, 17, threads=2,
                                   progress=lambda s: print("progress", flush=True))
        try:
            for puzzle in found:
                pass
        except KeyboardInterrupt:
            print("interrupted", found.summary["complete"], flush=True)
        again = gridsweeper.search(grid, 17, threads=1, first_clues={BRANCH[:7]})
        print("again", list(again), flush=True)
        """
    )
    process = subprocess.Popen(
        [sys.executable, "-c", script], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=os.environ
    )
    assert process.stdout.readline().strip() == "progress"
    process.send_signal(signal.SIGINT)
    output, errors = process.communicate(timeout=120)
    assert process.returncode == 0, errors
    lines = output.splitlines()
    assert "interrupted False" in lines, output
    assert f"again ['{PUBLIC_17}']" in lines
