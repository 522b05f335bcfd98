"""Member copies of the observation files and member answers: only the
redrawn columns change, in the field's own edit; records without usable
values and header lines pass unchanged; a member is the same when made again;
the scatter is the one configured; answers change by question only."""
import numpy as np
import pytest

from scintomo import answers
from scintomo.members import (LAYOUTS, Column, Perturbation, drawn_answers, edit, file_generator, member_lines,
                              write_member_file)

# One record of each layout, written by hand from its format.
NAGOYA = "0019+013  80507 12.50 0.45 -12  -85  10  215 2070  450  45 1.23456"
OOTY = "  080507  12.500  0019+013    0 21 35  1 18 30   0 22 10  1 20  5  35.20  0.100   450  20.0  0.000  1.234"
ACE_L2 = "2008 128   6" + " " * 10 + "  0.5123E+01" + " " * 24 + "  0.4321E+03"
ACE_L0 = "2008  5  7   6" + " " * 23 + "        5.1" + "      432.1"
WIND = "  2008   128     6" + "     432.1" + " " * 20 + "      5.12"
CELIAS = "08 128 06" + " " * 6 + "   432.1" + "    5.120"
CELIAS_RT = "08" + " " * 8 + "128 06" + " " * 6 + "    432." + "     5.12"

RECORDS = {"nagoya": NAGOYA, "ooty": OOTY, "ace_l2": ACE_L2, "ace_l0": ACE_L0, "wind": WIND,
           "celias": CELIAS, "celias_rt": CELIAS_RT}


def changed_columns(a, b):
    assert len(a) == len(b)
    return {i for i, (x, y) in enumerate(zip(a, b)) if x != y}


def value_columns(layout):
    cols = set()
    for col in (layout.velocity, layout.g_level, layout.density):
        if col is not None:
            cols |= set(range(col.start, col.start + col.width))
    return cols


@pytest.mark.parametrize("value, kind, width, decimals, text", [
    (452.3, "E", 12, 4, "  0.4523E+03"),
    (0.0512, "E", 12, 4, "  0.5120E-01"),
    (9.99996, "E", 12, 4, "  0.1000E+02"),
    (-3.2, "E", 12, 4, " -0.3200E+01"),
    (450.4, "F", 8, 0, "    450."),
    (0.5, "F", 4, 3, ".500"),
    (1.23456, "F", 8, 5, " 1.23456"),
    (451.6, "I", 5, 0, "  452"),
])
def test_fortran_edits(value, kind, width, decimals, text):
    assert edit(value, Column(0, width, kind, decimals)) == text
    assert Column(0, width, kind, decimals).read(text) == pytest.approx(value, rel=1e-3, abs=1e-3)


@pytest.mark.parametrize("kind", sorted(RECORDS))
def test_only_the_redrawn_columns_change_and_they_read_back(kind):
    layout = LAYOUTS[kind]
    header = [f"header line {k}" for k in range(layout.header_lines)]
    lines = header + [RECORDS[kind]] * 200
    p = Perturbation(leave_out=0.0)
    out = member_lines(lines, kind, p, np.random.default_rng(5))
    assert out[:layout.header_lines] == header
    assert len(out) == len(lines)
    moved = set()
    for line in out[layout.header_lines:]:
        moved |= changed_columns(RECORDS[kind], line)
        for col in (layout.velocity, layout.g_level, layout.density):
            if col is not None:
                assert col.read(line) > 0
    assert moved and moved <= value_columns(layout)


@pytest.mark.parametrize("kind, relative", [("nagoya", 45 / 450), ("ooty", 0.03), ("ace_l2", 0.02)])
def test_velocity_scatter_is_the_error_column_or_the_relative_scatter(kind, relative):
    layout = LAYOUTS[kind]
    lines = [RECORDS[kind]] * 4000
    out = member_lines(lines, kind, Perturbation(leave_out=0.0), np.random.default_rng(11))
    v0 = layout.velocity.read(RECORDS[kind])
    v = np.array([layout.velocity.read(line) for line in out])
    assert np.std(v) / v0 == pytest.approx(relative, rel=0.1)
    assert abs(np.mean(v) - v0) < 4 * relative * v0 / np.sqrt(v.size) + 0.5


def test_lines_of_sight_left_out_in_share_but_in_situ_records_never():
    p = Perturbation(leave_out=0.25)
    out = member_lines([NAGOYA] * 4000, "nagoya", p, np.random.default_rng(2))
    assert len(out) / 4000 == pytest.approx(0.75, abs=0.03)
    assert len(member_lines([ACE_L2] * 400, "ace_l2", p, np.random.default_rng(2))) == 400


def test_records_without_usable_values_pass_unchanged():
    unusable = NAGOYA[:49] + "    0" + NAGOYA[54:]           # velocity 0: the reader skips it
    missing = ACE_L2[:22] + " -0.9999E+04" + ACE_L2[34:]      # a fill value for the density
    short = "0019+013  80507"                                   # a record the reader cannot parse
    p = Perturbation(leave_out=0.0)
    assert member_lines([unusable, short], "nagoya", p, np.random.default_rng(1)) == [unusable, short]
    out = member_lines([missing], "ace_l2", p, np.random.default_rng(1))[0]
    assert out[22:34] == missing[22:34] and out[58:70] != missing[58:70]


def test_member_is_reproducible_and_members_differ(tmp_path):
    src = tmp_path / "nagoya.2008"
    src.write_text("\n".join([NAGOYA] * 50) + "\n")

    def make(name, member):
        target = tmp_path / name
        write_member_file(src, target, "nagoya", Perturbation(), file_generator(7, member, "nagoya/daily/nagoya.2008"))
        return target.read_text()

    first = make("a", 3)
    assert first == make("b", 3) and first.endswith("\n")
    assert make("c", 4) != first
    with pytest.raises(FileExistsError):      # a member file is never written over
        make("a", 3)


BASE = [("Forecast mode?", "no"), ("Number of iterations?", "18"), ("G-level spatial filter?", "14"),
        ("Velocity spatial filter?", "14"), ("G-level temporal filter?", "0.65")]
RANGES = {"G-level spatial filter?": [12, 16], "G-level temporal filter?": [0.5, 0.8]}


def test_member_answers_are_drawn_by_question_and_made_again_alike():
    drawn = drawn_answers(BASE, RANGES, 1, 1)
    assert set(drawn) == set(RANGES)
    assert 12 <= int(drawn["G-level spatial filter?"]) <= 16
    temporal = drawn["G-level temporal filter?"]
    assert 0.5 <= float(temporal) <= 0.8 and len(temporal.split(".")[1]) == 3
    assert drawn_answers(BASE, dict(reversed(list(RANGES.items()))), 1, 1) == drawn
    assert len({drawn_answers(BASE, RANGES, 1, k)["G-level temporal filter?"] for k in range(1, 6)}) > 1
    pairs = answers.compose(BASE, {"Number of iterations?": 3, **drawn})
    assert [a for _, a in pairs][:2] == ["no", "3"] and pairs[3] == ("Velocity spatial filter?", "14")


def test_member_answers_refuse_questions_the_base_does_not_answer():
    with pytest.raises(ValueError, match="do not answer 'Number of passes"):
        drawn_answers(BASE, {"Number of passes?": [1, 2]}, 1, 1)
