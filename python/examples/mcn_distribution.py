"""The MCN distribution of random grids as a table, and one picture.

A notebook-style example of the gridsweeper module, plain Python that runs
as a script:

    PYTHONPATH=build/python python3 python/examples/mcn_distribution.py [grids] [picture.svg]

It draws `grids` grids (1000 by default) uniformly from all completed grids,
computes the MCN of each (the largest number of pairwise disjoint
unavoidable sets, a lower bound on the clues of any puzzle of the grid) and
prints how many grids have each MCN. Then it writes the picture of the
worked example grid with its maximum disjoint collection to `picture.svg`
(example-grid-mcn.svg by default).
"""

import collections
import sys
from concurrent.futures import ThreadPoolExecutor

import gridsweeper

count = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
picture = sys.argv[2] if len(sys.argv) > 2 else "example-grid-mcn.svg"

# The same seed gives the same grids, as with gridcat random -seed.
grids = gridsweeper.random_grids(count, seed=2026)

# Each call releases the interpreter lock while it computes, so threads
# share the work out over the cores.
with ThreadPoolExecutor() as pool:
    mcns = list(pool.map(lambda grid: gridsweeper.mcn(grid)[0], grids))

table = collections.Counter(mcns)
print(f"MCN of {count} random grids")
print()
print("| MCN | grids | share |")
print("|---:|---:|---:|")
for mcn in sorted(table):
    print(f"| {mcn} | {table[mcn]} | {100 * table[mcn] / count:.1f} % |")
print()
print(f"mean MCN {sum(mcns) / count:.2f}")

example = gridsweeper.Grid(
    "683295417421867359795341862572134986846579123319682574138426795964758231257913648"
)
mcn, collection = gridsweeper.mcn(example)
with open(picture, "w") as out:
    out.write(gridsweeper.draw(example, sets=collection, title=f"The example grid: MCN {mcn}"))
print(f"picture of the example grid and its {mcn} disjoint sets: {picture}")
