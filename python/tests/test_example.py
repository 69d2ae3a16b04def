"""The README's example runs as a script: its table adds up, and its picture
is the one committed beside it (which the README shows)."""

import re
import subprocess
import sys

from conftest import SOURCE_DIR

EXAMPLES = SOURCE_DIR / "python" / "examples"


def test_the_example_prints_the_table_and_draws_the_committed_picture(workdir):
    picture = workdir / "example.svg"
    result = subprocess.run(
        [sys.executable, str(EXAMPLES / "mcn_distribution.py"), "40", str(picture)],
        capture_output=True, text=True, timeout=600, check=True,
    )
    rows = re.findall(r"^\| (\d+) \| (\d+) \| ([\d.]+) % \|$", result.stdout, re.MULTILINE)
    assert rows and sum(int(grids) for _, grids, _ in rows) == 40
    mcns = [int(mcn) for mcn, _, _ in rows]
    assert mcns == sorted(mcns) and all(7 <= mcn <= 20 for mcn in mcns)
    assert "MCN of 40 random grids" in result.stdout
    assert picture.read_text() == (EXAMPLES / "example-grid-mcn.svg").read_text()
