"""Pictures: the SVG of a grid rendered to PNG by a real renderer
(rsvg-convert), checked for its size, the colours at the cell centres, the
bold clues and the outlines; setprobe -svg writes the same pictures."""

import collections
import shutil
import subprocess

import pytest

import gridsweeper
from conftest import EXAMPLE_GRID, GRID17, SOURCE_DIR, run
from pngpixels import read_png

# The layout of apps/common/GridPicture.h.
MARGIN, CELL, TITLE, LEGEND_LINE = 16, 40, 28, 20
PALETTE = ["8dd3c7", "ffffb3", "bebada", "fb8072", "80b1d3", "fdb462",
           "b3de69", "fccde5", "d9d9d9", "bc80bd", "ccebc5", "ffed6f"]
WHITE = (255, 255, 255)
PUBLIC_17 = "000000010400000000020000000000050407008000300001090000300400200050100000000806000"


def rgb(hex_colour):
    return tuple(int(hex_colour[i : i + 2], 16) for i in (0, 2, 4))


def render(svg, workdir, name="picture"):
    assert shutil.which("rsvg-convert"), "rsvg-convert (Debian: librsvg2-bin) is needed"
    source, target = workdir / f"{name}.svg", workdir / f"{name}.png"
    source.write_text(svg)
    subprocess.run(["rsvg-convert", "-o", str(target), str(source)], check=True)
    return read_png(target)


def cell_box(code, title=False):
    row, column = divmod(code, 10)
    left = MARGIN + CELL * (column - 1)
    top = MARGIN + (TITLE if title else 0) + CELL * (row - 1)
    return left, top


def centre_colour(rows, code, title=False):
    """The commonest colour of the cell's central 24 x 24 pixels: its
    background, whatever the digit's strokes cover."""
    left, top = cell_box(code, title)
    patch = [rows[y][x] for y in range(top + 8, top + 32) for x in range(left + 8, left + 32)]
    return collections.Counter(patch).most_common(1)[0][0]


def darkest(rows, code):
    left, top = cell_box(code)
    return min(min(rows[y][x]) for y in range(top + 6, top + 34) for x in range(left + 6, left + 34))


def all_codes():
    return [10 * r + c for r in range(1, 10) for c in range(1, 10)]


def test_the_collection_is_coloured_where_its_sets_are(workdir):
    mcn, collection = gridsweeper.mcn(EXAMPLE_GRID)
    svg = gridsweeper.draw(EXAMPLE_GRID, sets=collection)
    width, height, rows = render(svg, workdir)
    legend = mcn * LEGEND_LINE + MARGIN
    assert (width, height) == (2 * MARGIN + 9 * CELL, 2 * MARGIN + 9 * CELL + legend)
    colour_of = {code: rgb(PALETTE[i]) for i, s in enumerate(collection) for code in s}
    for code in all_codes():
        assert centre_colour(rows, code) == colour_of.get(code, WHITE), code
    # Twelve sets, twelve colours: each one is used.
    assert len(set(colour_of.values())) == 12


def test_overlapping_sets_split_their_cells_and_a_title_moves_the_grid(workdir):
    sets = [{11, 12, 21, 22}, {12, 13}]
    svg = gridsweeper.draw(EXAMPLE_GRID, sets=sets, title="Two sets & <more>")
    width, height, rows = render(svg, workdir)
    assert height == 2 * MARGIN + TITLE + 9 * CELL + 2 * LEGEND_LINE + MARGIN
    assert centre_colour(rows, 11, title=True) == rgb(PALETTE[0])
    assert centre_colour(rows, 13, title=True) == rgb(PALETTE[1])
    assert centre_colour(rows, 14, title=True) == WHITE
    left, top = cell_box(12, title=True)
    assert rows[top + 20][left + 10] == rgb(PALETTE[0]) and rows[top + 20][left + 30] == rgb(PALETTE[1])


def test_clues_in_bold_black_and_the_other_digits_light(workdir):
    grid = GRID17
    puzzle = PUBLIC_17
    assert gridsweeper.count_solutions(puzzle) == 1
    _, _, rows = render(gridsweeper.draw(grid, puzzle=puzzle, highlight=[11, 99]), workdir)
    for code in all_codes():
        position = 9 * (code // 10 - 1) + code % 10 - 1
        if puzzle[position] != "0":
            assert darkest(rows, code) < 60, code
        else:
            assert darkest(rows, code) > 90, code
    # The outline of a highlighted cell is red, another cell has none.
    left, top = cell_box(11)
    assert rows[top + 20][left + 3] == rgb("d62728")
    left, top = cell_box(12)
    assert rows[top + 20][left + 3] == WHITE


def test_more_sets_than_colours_are_numbered():
    sets = [{10 * r + c} for r in range(1, 3) for c in range(1, 8)]
    svg = gridsweeper.draw(EXAMPLE_GRID, sets=sets)
    assert ">14</text>" in svg and 'font-size="9"' in svg
    assert 'font-size="9"' not in gridsweeper.draw(EXAMPLE_GRID, sets=sets[:12])


@pytest.mark.parametrize(
    "arguments, error",
    [
        (dict(sets=[[11, 100]]), "no cell has the code 100"),
        (dict(highlight=[10]), "no cell has the code 10"),
        (dict(puzzle="7" + "0" * 80), "the puzzle's clue 7 in cell 11 differs from the grid's 6"),
        (dict(puzzle="0" * 80), "81 characters"),
    ],
)
def test_draw_refuses_what_it_cannot_draw(arguments, error):
    with pytest.raises(ValueError, match=error):
        gridsweeper.draw(EXAMPLE_GRID, **arguments)


def test_setprobe_writes_the_same_pictures(workdir):
    path = workdir / "one.svg"
    run("setprobe", "-", "-svg", path, stdin=EXAMPLE_GRID + "\n")
    mcn, collection = gridsweeper.mcn(EXAMPLE_GRID)
    assert path.read_text() == gridsweeper.draw(EXAMPLE_GRID, sets=collection, title=f"Line 1: MCN {mcn}")

    # Several grids: one picture below the other, each titled by its line.
    path = workdir / "two.svg"
    lines = EXAMPLE_GRID + "\nnot a grid\n" + GRID17 + "\n"
    run("setprobe", "-", "-svg", path, "-mcn", stdin=lines)
    width, height, rows = render(path.read_text(), workdir, "two")
    single = [render(gridsweeper.draw(g, sets=gridsweeper.mcn(g)[1], title="Line 1: MCN 1"), workdir, f"g{i}")
              for i, g in enumerate([EXAMPLE_GRID, GRID17])]
    assert width == single[0][0] and height == single[0][1] + single[1][1]
    svg = path.read_text()
    assert "Line 1: MCN 12" in svg and f"Line 3: MCN {gridsweeper.mcn(GRID17)[0]}" in svg


def test_setprobe_reports_a_picture_file_it_cannot_write(workdir):
    target = workdir / "missing" / "pictures.svg"
    result = run("setprobe", "-", "-svg", target, stdin=EXAMPLE_GRID + "\n", check=False)
    assert result.returncode == 1
    assert f"Error: the pictures could not be written to {target}." in result.stdout


def test_sweeper_draws_the_puzzles_it_finds(workdir):
    (workdir / "grid17.txt").write_text(GRID17 + "\n")
    branch = (SOURCE_DIR / "samples" / "grid17-branch.txt").read_text().split()
    result = run("sweeper64", "grid17.txt", 17, "-svg", "-pseudos", "-firstclues", 5,
                 stdin=" ".join(branch[:5]) + "\n", cwd=workdir)
    name = "grid17-17-puzzles-" + "-".join(branch[:5])
    picture = (workdir / f"{name}.svg").read_text()
    assert picture == gridsweeper.draw(GRID17, puzzle=PUBLIC_17, title="Puzzle 1: 17 clues")
    assert f"The pictures of the puzzles in {name}.txt were written to {name}.svg." in result.stdout
    # No pseudo-puzzle in this branch: no picture file, and a line that says so.
    pseudo = "grid17-pseudo-16-puzzles-" + "-".join(branch[:5])
    assert not (workdir / f"{pseudo}.svg").exists()
    assert f"No puzzle in {pseudo}.txt to draw." in result.stdout

    # Several puzzles: one picture each, one below the other.
    run("sweeper64", "grid17.txt", 18, "-svg", "-firstclues", 5, stdin=" ".join(branch[:5]) + "\n", cwd=workdir)
    name = "grid17-18-puzzles-" + "-".join(branch[:5])
    puzzles = (workdir / f"{name}.txt").read_text().split()
    width, height, rows = render((workdir / f"{name}.svg").read_text(), workdir, "eighteen")
    single = 2 * MARGIN + TITLE + 9 * CELL
    assert len(puzzles) > 1 and (width, height) == (2 * MARGIN + 9 * CELL, len(puzzles) * single)
    svg = (workdir / f"{name}.svg").read_text()
    assert all(f"Puzzle {k}: 18 clues" in svg for k in range(1, len(puzzles) + 1))


def test_sweeper_refuses_svg_with_json(workdir):
    (workdir / "grid17.txt").write_text(GRID17 + "\n")
    result = run("sweeper64", "grid17.txt", 17, "-svg", "-json", cwd=workdir, check=False)
    assert result.returncode == 255
    assert result.stdout == "Error: -svg cannot be used with -each or -json.\n"
