"""Resolution tests: how much of a known source pattern a reconstruction
recovers.

The generator (`scintomo_synth pattern=checker|spike ...`) writes the
pattern it used into truth/pattern.txt ("name value" lines): its kind, the
cell size in Carrington longitude, latitude (degrees) and time (days, 0 for
a fixed pattern), the start JD0 of the time cells, the mean speed and its
change dV (km/s), the mean density at 1 AU and its relative change dN, and
the spike's centre. A checkerboard cell has the sign +1 (fast and thin) or
-1 (slow and dense) by the parity of its indices; a spike is +1 inside a cap
of radius cell_lat/2 and 0 elsewhere.

For every reconstructed volume the source-surface maps are compared with the
pattern at the volume's time, over the longitudes of its region of interest
(one rotation around its time):

  recovered fraction  = slope of the reconstructed anomaly on the pattern's
                        (1 = the whole contrast, 0 = none),
  correlation         = Pearson r of reconstruction and pattern,

for the velocity (anomaly in km/s against dV) and the density (relative
anomaly against dN), in latitude bands and over the band of good coverage.
"""
import csv
import glob
import os

import numpy as np

from .volumes import read_volume
from .series import read_truth

LATITUDE_BANDS = ((-60.0, -30.0), (-30.0, 0.0), (0.0, 30.0), (30.0, 60.0), (-60.0, 60.0))


def read_pattern(path):
    """truth/pattern.txt as a dictionary of numbers (the kind as text)."""
    pattern = {}
    with open(path) as f:
        for line in f:
            if line.startswith(";") or not line.strip():
                continue
            name, value = line.split()[:2]
            pattern[name] = value if name == "kind" else float(value)
    return pattern


def angular_distance(lng1, lat1, lng2, lat2):
    r = np.radians
    c = np.sin(r(lat1)) * np.sin(r(lat2)) + np.cos(r(lat1)) * np.cos(r(lat2)) * np.cos(r(lng1 - lng2))
    return np.degrees(np.arccos(np.clip(c, -1.0, 1.0)))


def pattern_sign(p, lng, lat, jd):
    """The pattern's sign at Carrington longitude, latitude (degrees) and JD (arrays broadcast)."""
    lng, lat, jd = np.broadcast_arrays(np.asarray(lng, float), np.asarray(lat, float), np.asarray(jd, float))
    if p["kind"] == "spike":
        return (angular_distance(lng, lat, p["spike_lng"], p["spike_lat"]) <= 0.5 * p["cell_lat"]).astype(float)
    # Longitude 360 is longitude 0, and the pole belongs to the cell below it.
    i = np.floor(np.mod(lng, 360.0) / p["cell_lng"])
    j = np.floor((np.minimum(lat, 90.0 - 1e-9) + 90.0) / p["cell_lat"])
    k = np.floor((jd - p["jd0"]) / p["cell_days"]) if p["cell_days"] > 0 else 0.0
    return np.where((i + j + k) % 2 == 0, 1.0, -1.0)


def fraction_and_r(model, truth):
    """Slope of model on truth anomalies and Pearson r (NaN where undefined)."""
    ok = np.isfinite(model) & np.isfinite(truth)
    m, t = model[ok], truth[ok]
    if m.size < 3 or np.var(t) == 0.0:
        return np.nan, np.nan
    dm, dt = m - m.mean(), t - t.mean()
    slope = np.sum(dm * dt) / np.sum(dt * dt)
    r = np.sum(dm * dt) / np.sqrt(np.sum(dm * dm) * np.sum(dt * dt)) if np.sum(dm * dm) > 0 else np.nan
    return slope, r


def volume_maps(vol, xc_to_jd):
    """Carrington longitudes, latitudes, JD and the velocity and density maps (lat x lng) of one volume."""
    xc = vol.carrington()
    t = vol.carrington_time()
    keep = np.where(np.abs(xc - t) <= 0.5)[0]
    lng = 360.0 * (1.0 - (xc[keep] - np.floor(xc[keep])))
    order = np.argsort(lng)
    keep, lng = keep[order], lng[order]
    return lng, vol.latitudes(), xc_to_jd(t), vol.velocity_map[keep, :].T, vol.density_map[keep, :].T


def recovery(p, lng, lat, jd, vmap, nmap, band):
    """Velocity and density (fraction, r) in a latitude band of one map."""
    sign = pattern_sign(p, lng[None, :], lat[:, None], jd)
    rows = (lat >= band[0]) & (lat <= band[1])
    s = sign[rows]
    v = vmap[rows]
    n = nmap[rows]
    nrel = n / np.nanmean(n) - 1.0
    fv, rv = fraction_and_r(v.ravel(), (p["dv"] * s).ravel())
    fn, rn = fraction_and_r(nrel.ravel(), (-p["dn"] * s).ravel())
    return fv, rv, fn, rn


def run_volumes(run_dir):
    """The reconstruction's time-step volumes with source-surface maps, in time order."""
    vols = []
    for path in sorted(glob.glob(os.path.join(run_dir, "nv3f*"))):
        try:
            vol = read_volume(path)
        except (ValueError, KeyError, OSError):
            continue
        if vol.velocity_map is not None:
            vols.append(vol)
    vols.sort(key=lambda v: v.carrington_time())
    return vols


def measure(synth_dir, run_dir):
    """Rows (JD, band, velocity fraction, r, density fraction, r) for every volume and latitude band."""
    p = read_pattern(os.path.join(synth_dir, "truth", "pattern.txt"))
    truth = read_truth(os.path.join(synth_dir, "truth", "earth.txt"))

    def xc_to_jd(xc):
        return float(np.interp(xc, truth["xc"], truth["jd"]))

    rows = []
    for vol in run_volumes(run_dir):
        lng, lat, jd, vmap, nmap = volume_maps(vol, xc_to_jd)
        for band in LATITUDE_BANDS:
            rows.append((jd, band) + recovery(p, lng, lat, jd, vmap, nmap, band))
    return p, rows


def summary(rows, jd_range=None):
    """Median over the volumes (within jd_range) of each band's four figures."""
    out = []
    for band in LATITUDE_BANDS:
        sel = [r for r in rows if r[1] == band and (jd_range is None or jd_range[0] <= r[0] <= jd_range[1])]
        figures = np.array([r[2:] for r in sel], float).reshape(-1, 4)
        med = np.nanmedian(figures, axis=0) if len(sel) else np.full(4, np.nan)
        out.append((band, len(sel)) + tuple(med))
    return out


# The reconstruction's map grid: 109 longitudes over three rotations (10-degree
# steps, Carrington longitude falling as the index grows) by 19 latitudes.
MAP_LNG = np.mod(-10.0 * np.arange(109), 360.0)
MAP_LAT = np.arange(-90.0, 90.1, 10.0)


def filters_alone(p, jds, spatial, temporal_bins, passes, smoother):
    """What the reconstruction's smoothing alone keeps of the pattern's velocity:
    the pattern on the map grid at the times jds (one time bin apart),
    smoothed by the program smoother (scintomo_smooth_maps) `passes` times
    with the spatial filter (degrees) and the temporal filter (bins). Returns
    {band: median fraction over the times} for the latitude bands."""
    import subprocess
    import tempfile
    stack = np.array([p["vmean"] + p["dv"] * pattern_sign(p, MAP_LNG[None, :], MAP_LAT[:, None], jd) for jd in jds])
    text = "\n".join(" ".join(f"{v:.3f}" for v in row) for m in stack for row in m) + "\n"
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "smoothed.txt")
        subprocess.run([smoother, str(spatial), str(temporal_bins), str(passes), path], input=text,
                       stdout=subprocess.DEVNULL, text=True, check=True)
        smoothed = np.loadtxt(path).reshape(stack.shape)
    middle = slice(36, 72)  # the middle rotation, away from the ends of the three
    out = {}
    for band in LATITUDE_BANDS:
        rows = (MAP_LAT >= band[0]) & (MAP_LAT <= band[1])
        fractions = [fraction_and_r(smoothed[k][rows][:, middle].ravel(),
                                    (p["dv"] * pattern_sign(p, MAP_LNG[middle][None, :], MAP_LAT[rows][:, None], jd)).ravel())[0]
                     for k, jd in enumerate(jds)]
        out[band] = float(np.nanmedian(fractions))
    return out


def write_table(rows, path):
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["jd", "lat_min", "lat_max", "velocity_fraction", "velocity_r", "density_fraction", "density_r"])
        for jd, band, fv, rv, fn, rn in rows:
            w.writerow([f"{jd:.4f}", band[0], band[1]] + [f"{x:.3f}" for x in (fv, rv, fn, rn)])


def format_summary(p, table, alone=None):
    """The summary table; alone {passes: {band: fraction}} adds what the
    smoothing alone keeps of the velocity pattern after that many passes."""
    alone = alone or {}
    cell = f"{p['cell_lng']:g} x {p['cell_lat']:g} deg" + (f", {p['cell_days']:g} d" if p["cell_days"] > 0 else "")
    lines = [f"{p['kind']} {cell}: recovered fraction of the contrast and r (median over the time steps)",
             "  latitudes      steps  V fraction  V r    N fraction  N r"
             + "".join(f"  V filters x{k}" for k in alone)]
    for band, n, fv, rv, fn, rn in table:
        lines.append(f"  {band[0]:+4.0f} to {band[1]:+4.0f}  {n:5d}  {fv:10.2f}  {rv:5.2f}  {fn:10.2f}  {rn:5.2f}"
                     + "".join(f"  {alone[k][band]:{len(f'  V filters x{k}') - 2}.2f}" for k in alone))
    return "\n".join(lines)


def draw(synth_dir, run_dir, rows, out_dir):
    """Pictures: the pattern beside the reconstruction at the middle time step
    (velocity and density), and the recovered fraction against time per
    latitude band. Returns the paths written."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    from .pictures import map_panel

    p = read_pattern(os.path.join(synth_dir, "truth", "pattern.txt"))
    truth = read_truth(os.path.join(synth_dir, "truth", "earth.txt"))
    vols = run_volumes(run_dir)
    written = []
    if vols:
        vol = vols[len(vols) // 2]
        lng, lat, jd, vmap, nmap = volume_maps(vol, lambda xc: float(np.interp(xc, truth["xc"], truth["jd"])))
        sign = pattern_sign(p, lng[None, :], lat[:, None], jd)
        nrel = nmap / np.nanmean(nmap[(lat >= -60) & (lat <= 60)])
        fig, axes = plt.subplots(2, 2, figsize=(11, 6.5))
        vlim = (p["vmean"] - 1.2 * p["dv"], p["vmean"] + 1.2 * p["dv"])
        nlim = (1.0 - 1.2 * p["dn"], 1.0 + 1.2 * p["dn"])
        panels = [(axes[0, 0], p["vmean"] + p["dv"] * sign, "pattern velocity (km/s)", "viridis", vlim),
                  (axes[0, 1], vmap, "reconstructed velocity (km/s)", "viridis", vlim),
                  (axes[1, 0], 1.0 - p["dn"] * sign, "pattern density / mean", "magma", nlim),
                  (axes[1, 1], nrel, "reconstructed density / mean (60S-60N)", "magma", nlim)]
        for ax, z, title, cmap, lim in panels:
            map_panel(fig, ax, lng, lat, z, title, cmap, lim)
        fig.suptitle(f"Source surface, {p['kind']} {p['cell_lng']:g} x {p['cell_lat']:g} deg"
                     + (f" x {p['cell_days']:g} d" if p["cell_days"] > 0 else "")
                     + f", time step at JD {jd:.2f} (Carrington {vol.carrington_time():.3f})", fontsize=9)
        fig.tight_layout()
        path = os.path.join(out_dir, "resolution_maps.png")
        fig.savefig(path, dpi=100)
        plt.close(fig)
        written.append(path)
    fig, axes = plt.subplots(1, 2, figsize=(11, 4), sharey=True)
    for band in LATITUDE_BANDS:
        sel = [r for r in rows if r[1] == band]
        if not sel:
            continue
        jd = np.array([r[0] for r in sel])
        label = f"{band[0]:+.0f} to {band[1]:+.0f} deg"
        style = dict(lw=2.0, color="black") if band == LATITUDE_BANDS[-1] else dict(lw=1.0)
        axes[0].plot(jd - jd[0], [r[2] for r in sel], label=label, **style)
        axes[1].plot(jd - jd[0], [r[4] for r in sel], label=label, **style)
    for ax, title in zip(axes, ("velocity", "density")):
        ax.axhline(1.0, color="grey", lw=0.5)
        ax.axhline(0.0, color="grey", lw=0.5)
        ax.set_xlabel("days from the first time step")
        ax.set_title(f"{title}: recovered fraction of the pattern's contrast", fontsize=9)
    axes[0].set_ylabel("recovered fraction")
    axes[0].legend(fontsize=7)
    fig.tight_layout()
    path = os.path.join(out_dir, "resolution_time.png")
    fig.savefig(path, dpi=100)
    plt.close(fig)
    written.append(path)
    return written


def contrast_at_earth(truth_path, series_path):
    """Contrast kept at Earth: the slope of the reconstructed velocity on the
    true one and their std ratio (hourly, where both have values), with r and MAE."""
    from .series import read_series
    truth = read_truth(truth_path)
    s = read_series(series_path)
    ok = s[:, 5] > 0
    jd, v = s[ok, 0], s[ok, 5]
    tv = np.interp(jd, truth["jd"], truth["velocity"])
    slope, r = fraction_and_r(v, tv)
    return {"n": int(v.size), "slope": slope, "std_ratio": float(np.std(v) / np.std(tv)), "r": r,
            "mae": float(np.mean(np.abs(v - tv)))}


def contrast_on_map(synth_dir, run_dir, lat_band=(-60.0, 60.0)):
    """Contrast kept on the source surface at the truth map's time: slope and r
    of the reconstructed velocity map on the truth's, within a latitude band."""
    from .pictures import map_time, nearest_volume
    path = os.path.join(synth_dir, "truth", "source_map.txt")
    data = np.loadtxt(path, comments=";")
    tlng, tlat = np.unique(data[:, 0]), np.unique(data[:, 1])
    tv = data[:, 2].reshape(tlat.size, tlng.size)
    _, vol = nearest_volume(run_dir, map_time(path))
    if vol is None or vol.velocity_map is None:
        return {"slope": np.nan, "r": np.nan}
    xc = vol.carrington()
    t = vol.carrington_time()
    keep = np.where(np.abs(xc - t) <= 0.5)[0]
    lng = 360.0 * (1.0 - (xc[keep] - np.floor(xc[keep])))
    lat = vol.latitudes()
    rows = (lat >= lat_band[0]) & (lat <= lat_band[1])
    model = vol.velocity_map[keep][:, rows].T
    # The truth at the reconstruction's nodes (2-degree truth grid, nearest node).
    il = np.clip(np.rint(lng / (tlng[1] - tlng[0])).astype(int) % tlng.size, 0, tlng.size - 1)
    jl = np.clip(np.rint((lat[rows] - tlat[0]) / (tlat[1] - tlat[0])).astype(int), 0, tlat.size - 1)
    truth = tv[jl][:, il]
    slope, r = fraction_and_r(model.ravel(), truth.ravel())
    return {"slope": slope, "r": r}
