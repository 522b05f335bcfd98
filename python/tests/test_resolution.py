"""The resolution measure on maps whose answer is known: the pattern itself
is recovered whole, a damped copy by the damping factor, a uniform wind has
no contrast to recover, and the checkerboard's cells and time flips are
where truth/pattern.txt says they are."""
import numpy as np
import pytest

from scintomo.resolution import fraction_and_r, pattern_sign, recovery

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
