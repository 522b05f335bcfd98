"""The resolution measure on maps whose answer is known: the pattern itself
is recovered whole, a damped copy by the damping factor, a uniform wind has
no contrast to recover, and the checkerboard's cells and time flips are
where truth/pattern.txt says they are."""
import importlib.util
import os

import numpy as np
import pytest

from scintomo.resolution import filters_alone, fraction_and_r, pattern_sign, recovery
from scintomo.resolution_table import set_table

REPO = os.path.join(os.path.dirname(__file__), "..", "..")
SMOOTHER = os.path.join(os.environ.get("SCINTOMO_BUILD_DIR", os.path.join(REPO, "build")), "scintomo_smooth_maps")

CHECKER = {"kind": "checker", "cell_lng": 30.0, "cell_lat": 30.0, "cell_days": 2.0, "jd0": 100.0,
           "vmean": 450.0, "dv": 150.0, "nmean": 5.0, "dn": 0.4, "spike_lng": 180.0, "spike_lat": 0.0}
LNG = np.arange(0.0, 360.0, 10.0) + 5.0
LAT = np.arange(-85.0, 90.0, 10.0)


def maps(p, jd, damping=1.0, vshift=0.0):
    s = pattern_sign(p, LNG[None, :], LAT[:, None], jd)
    return p["vmean"] + vshift + damping * p["dv"] * s, p["nmean"] * (1.0 - damping * p["dn"] * s)


@pytest.mark.parametrize("damping", [1.0, 0.5, 0.2])
def test_a_damped_pattern_is_recovered_by_its_damping(damping):
    v, n = maps(CHECKER, 101.0, damping, vshift=40.0)  # a constant offset is no loss of contrast
    fv, rv, fn, rn = recovery(CHECKER, LNG, LAT, 101.0, v, n, (-60.0, 60.0))
    assert fv == pytest.approx(damping, rel=1e-9)
    assert rv == pytest.approx(1.0)
    # Density is measured relative to its mean, which the damping leaves at nmean.
    assert fn == pytest.approx(damping, rel=0.05)
    assert rn == pytest.approx(1.0)


def test_the_pattern_of_another_time_cell_is_the_opposite():
    v, n = maps(CHECKER, 101.0)
    fv, rv, _, _ = recovery(CHECKER, LNG, LAT, 103.0, v, n, (-60.0, 60.0))
    assert fv == pytest.approx(-1.0)
    assert rv == pytest.approx(-1.0)


def test_a_uniform_wind_has_no_contrast_and_is_recovered_exactly():
    # Against a uniform truth the fraction is undefined, not a number.
    assert all(np.isnan(fraction_and_r(np.full(10, 400.0), np.full(10, 0.0))))
    # A uniform reconstruction of a pattern recovers none of it.
    fv, _, fn, _ = recovery(CHECKER, LNG, LAT, 101.0, np.full((LAT.size, LNG.size), 450.0),
                            np.full((LAT.size, LNG.size), 5.0), (-60.0, 60.0))
    assert fv == pytest.approx(0.0) and fn == pytest.approx(0.0)


def test_cells_and_spike_fall_where_the_pattern_file_puts_them():
    p = CHECKER
    # Neighbouring cells in longitude, latitude and time have opposite signs.
    assert pattern_sign(p, 15.0, -75.0, 100.5) == 1.0
    assert pattern_sign(p, 45.0, -75.0, 100.5) == -1.0
    assert pattern_sign(p, 15.0, -45.0, 100.5) == -1.0
    assert pattern_sign(p, 15.0, -75.0, 102.5) == -1.0
    spike = dict(p, kind="spike", cell_lat=20.0, spike_lng=350.0, spike_lat=10.0)
    assert pattern_sign(spike, 355.0, 12.0, 0.0) == 1.0    # across longitude 0
    assert pattern_sign(spike, 10.0, 10.0, 0.0) == 0.0


# The command of one test: the answers it changes must reach the run.
def tool():
    path = os.path.join(REPO, "tools", "resolution_test.py")
    spec = importlib.util.spec_from_file_location("resolution_test", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


DEMO_ANSWERS = os.path.join(REPO, "examples", "demo", "demo_ips_only.txt")


@pytest.mark.parametrize("changes, expected", [
    (["temporal filter=0.3"], {"G-level temporal filter?": "0.3", "Velocity temporal filter?": "0.3"}),
    (["Number of iterations=36"], {"Number of iterations?": "36"}),
    (["VELOCITY SPATIAL FILTER=7"], {"Velocity spatial filter?": "7"}),
])
def test_answers_changed_by_question_text(changes, expected):
    pairs, changed = tool().run_answers(DEMO_ANSWERS, changes, 2071)
    answers = dict(pairs)
    assert sorted(changed) == sorted(expected)
    assert all(answers[q] == a for q, a in expected.items())
    assert answers["Carrington rotation (0 = STOP)"] == "2071"
    assert answers["Forecast mode?"] == "no" and len(pairs) == 90


def test_an_answer_the_log_does_not_echo_is_reported(tmp_path):
    t = tool()
    pairs, changed = t.run_answers(DEMO_ANSWERS, ["temporal filter=0.3"], 2070)
    log = tmp_path / "scintomo.log"
    log.write_text("                  G-level temporal filter?                 < 0.65 > 0.3\n"
                   "                 Velocity temporal filter?                 < 0.3 > 0.65\n"
                   "%QUOR2020-I-Info, Iteration 0 (pass 1 of 19)\n")
    assert t.unechoed(str(log), pairs, changed) == ["Velocity temporal filter?"]
    assert t.passes_run(str(log)) == 19
    with pytest.raises(SystemExit):
        t.run_answers(DEMO_ANSWERS, ["no such question=1"], 2070)


# What the smoothing alone keeps, through the program's own smoother.
@pytest.mark.skipif(not os.path.exists(SMOOTHER), reason="scintomo_smooth_maps is not built")
def test_smoothing_alone_keeps_large_cells_and_loses_small_ones():
    jds = [100.0 + k for k in range(6)]
    halves = dict(CHECKER, cell_lng=180.0, cell_lat=180.0, cell_days=0.0)
    once, many = (filters_alone(halves, jds, 14.0, 0.65, n, SMOOTHER) for n in (1, 10))
    # Two edges along meridians lose little near the equator after one pass,
    # and every further pass loses more.
    assert 0.8 < once[(-30.0, 0.0)] < 1.0 and many[(-30.0, 0.0)] < once[(-30.0, 0.0)]
    small = filters_alone(dict(CHECKER, cell_days=0.0), jds, 14.0, 0.65, 1, SMOOTHER)
    wide = filters_alone(dict(CHECKER, cell_days=0.0), jds, 28.0, 0.65, 1, SMOOTHER)
    assert wide[(-60.0, 60.0)] < small[(-60.0, 60.0)] < once[(-60.0, 60.0)]
    # Cells that flip every time bin lose more to the temporal filter than fixed ones.
    flipping = filters_alone(dict(CHECKER, cell_days=1.0, jd0=100.0), jds, 14.0, 0.65, 1, SMOOTHER)
    assert flipping[(-60.0, 60.0)] < small[(-60.0, 60.0)]
    # No pass keeps all of it.
    assert filters_alone(halves, jds, 14.0, 0.65, 0, SMOOTHER)[(-60.0, 60.0)] == pytest.approx(1.0)


@pytest.mark.skipif(not os.path.exists(SMOOTHER), reason="scintomo_smooth_maps is not built")
def test_the_smoother_keeps_a_constant_map_and_refuses_an_existing_file(tmp_path):
    import subprocess
    out = tmp_path / "smoothed.txt"
    constant = " ".join(["400"] * 109 * 19 * 2)
    subprocess.run([SMOOTHER, "14", "0.65", "3", str(out)], input=constant, text=True, check=True,
                   stdout=subprocess.DEVNULL)
    assert np.allclose(np.loadtxt(out), 400.0, rtol=1e-6)
    again = subprocess.run([SMOOTHER, "14", "0.65", "3", str(out)], input=constant, text=True,
                           capture_output=True)
    assert again.returncode == 2 and np.allclose(np.loadtxt(out), 400.0, rtol=1e-6)
    short = subprocess.run([SMOOTHER, "14", "0.65", "1", str(tmp_path / "x.txt")], input="1 2 3", text=True,
                           capture_output=True)
    assert short.returncode == 2 and not (tmp_path / "x.txt").exists()


SUMMARY = """passes: 19; answers changed: G-level spatial filter? 7; Velocity spatial filter? 7
checker 30 x 30 deg: recovered fraction of the contrast and r (median over the time steps)
  latitudes      steps  V fraction  V r    N fraction  N r  V filters x1  V filters x19
   -60 to  -30     27        0.10   0.40        0.05   0.20          0.50           0.00
   -30 to   +0     27        0.20   0.50        0.06   0.21          0.60           0.00
    +0 to  +30     27        0.30   0.60        0.07   0.22          0.60           0.00
   +30 to  +60     27        0.40   0.70        0.08   0.23          0.50           0.00
   -60 to  +60     27        0.25   0.55        0.09   0.24          0.55           0.01
"""

DEMO = """passes: 19; answers changed: none
demonstration wind: contrast kept (slope of the reconstruction on the truth) and r
  Earth, hourly velocity: slope 0.25  std ratio 0.32  r 0.80  MAE 107 km/s  (144 hours)
  source map -10 to +10 deg: slope 0.32  r 0.60
  source map -60 to +60 deg: slope 0.63  r 0.81
"""


def test_the_set_table_gathers_every_test(tmp_path):
    for name, text in (("c30-w7", SUMMARY), ("demo", DEMO)):
        (tmp_path / name / "resolution").mkdir(parents=True)
        (tmp_path / name / "resolution" / "summary.txt").write_text(text)
    table = set_table({n: str(tmp_path / n) for n in ("c30-w7", "demo", "failed")})
    pattern = [line for line in table.splitlines() if line.startswith("| c30-w7 |")]
    assert pattern == ["| c30-w7 | checker 30 x 30 deg | G-level spatial filter? 7; Velocity spatial filter? 7 | "
                       "0.25 | 0.10 | 0.20 | 0.30 | 0.40 | 0.55 | 0.09 | 0.24 | 0.55 | 0.01 |"]
    demo = [line for line in table.splitlines() if line.startswith("| demo |")]
    assert demo == ["| demo | none | 0.25 | 0.32 | 0.80 | 107 | 0.32 | 0.60 | 0.63 | 0.81 |"]
    assert "failed" not in table
