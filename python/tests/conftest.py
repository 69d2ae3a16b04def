"""Shared pieces of the module's tests: where the built programs and the
samples are, running a program, and random grids under each rule set.

The build's test runner sets SWEEPER_BIN_DIR (the build folder),
SWEEPER_SOURCE_DIR (the repository) and SWEEPER_TEST_DATA_DIR (the unpacked
test data), and puts the module on PYTHONPATH.
"""

import json
import os
import random
import subprocess
from pathlib import Path

import pytest

import gridsweeper

BIN_DIR = Path(os.environ.get("SWEEPER_BIN_DIR", "build"))
SOURCE_DIR = Path(os.environ.get("SWEEPER_SOURCE_DIR", "."))
TEST_DATA_DIR = Path(os.environ.get("SWEEPER_TEST_DATA_DIR", BIN_DIR / "tests" / "data"))
SAMPLES = SOURCE_DIR / "samples"

EXAMPLE_GRID = (SAMPLES / "example-grid.txt").read_text().split()[0]
GRID17 = (SAMPLES / "grid17.txt").read_text().split()[0]
DG_GRID = (SOURCE_DIR / "tests" / "data" / "dg-grid.txt").read_text().split()[0]


def program(name):
    path = BIN_DIR / name
    assert path.exists(), f"{path} is not built"
    return str(path)


def run(name, *arguments, stdin="", cwd=None, check=True):
    """Runs a built program; returns the finished process (text output)."""
    result = subprocess.run(
        [program(name), *map(str, arguments)],
        input=stdin,
        capture_output=True,
        text=True,
        cwd=cwd,
        timeout=600,
    )
    if check:
        assert result.returncode == 0, (name, arguments, result.stdout, result.stderr)
    return result


def setprobe_records(grids, *options):
    """setprobe -json -p on the grids read from standard input: one record
    per accepted grid."""
    result = run("setprobe", "-", "-json", "-p", *options, stdin="".join(g + "\n" for g in grids))
    return [json.loads(line) for line in result.stdout.splitlines()]


def random_grid(rng, rules="standard"):
    """A random completed grid valid under the rules: cells filled in a
    random order with random digits, each choice kept only when the counter
    still finds a completion."""
    cells = ["0"] * 81
    order = list(range(81))
    rng.shuffle(order)
    for position in order:
        digits = list("123456789")
        rng.shuffle(digits)
        for digit in digits:
            cells[position] = digit
            if gridsweeper.count_solutions("".join(cells), limit=1, rules=rules) >= 1:
                break
        else:
            raise AssertionError("a partial grid with a completion has a digit for every cell")
    return "".join(cells)


def random_grids(count, rules="standard", seed=1):
    rng = random.Random(f"{rules}-{seed}")
    return [random_grid(rng, rules) for _ in range(count)]


@pytest.fixture
def workdir(tmp_path):
    return tmp_path
