"""Pictures of a reconstruction beside the truth: the series at Earth, the
source-surface maps and a cut in the plane of Earth's latitude."""
import glob
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

from .netcdf import jd_to_datetime, nearest_series_volume  # noqa: E402
from .volumes import read_volume  # noqa: E402


def map_panel(fig, ax, lng, lat, z, title, cmap, lim):
    """One source-surface map on Carrington longitude and latitude, with its
    colour bar; lim is (vmin, vmax)."""
    m = ax.pcolormesh(lng, lat, z, cmap=cmap, vmin=lim[0], vmax=lim[1], shading="nearest")
    fig.colorbar(m, ax=ax)
    ax.set_title(title, fontsize=9)
    ax.set_xlim(0, 360)
    ax.set_ylim(-90, 90)
    ax.set_xlabel("Carrington longitude (deg)")
    ax.set_ylabel("latitude (deg)")


def header_value(path, key):
    with open(path) as f:
        for line in f:
            if line.startswith(";") and key in line:
                return line
    return ""


def earth_series(truth, runs, insitu, out):
    fig, axes = plt.subplots(2, 1, figsize=(10, 7), sharex=True)
    for ax, name, col, icol, unit in ((axes[0], "velocity", 5, 2, "km/s"),
                                      (axes[1], "density", 4, 1, "cm$^{-3}$")):
        ax.plot(jd_to_datetime(truth["jd"]), truth[name], color="black", lw=1.2, label="truth")
        if insitu.size:
            ax.plot(jd_to_datetime(insitu[:, 0]), insitu[:, icol], ".", color="tab:green", ms=2,
                    label="in-situ (ACE L2 file)")
        for path, series in runs:
            ok = series[:, col] > -9999.0
            ax.plot(jd_to_datetime(series[ok, 0]), series[ok, col], "-", lw=1.5,
                    label="reconstruction " + os.path.basename(path))
        ax.set_ylabel(f"{name} ({unit})")
        ax.grid(alpha=0.3)
        ax.legend(fontsize=7, loc="upper right")
    axes[1].set_xlabel("date (UTC)")
    fig.autofmt_xdate()
    axes[0].set_title("Solar wind at Earth")
    fig.tight_layout()
    fig.savefig(out, dpi=110)
    plt.close(fig)


def map_time(truth_map):
    line = header_value(truth_map, "Carrington")
    return float(line.split("Carrington")[-1].strip(" )\n"))


def nearest_volume(run_dir, xc):
    # The run's netCDF series when it wrote them: one file per series.
    path, vol = nearest_series_volume(run_dir, ("nv3h", "nv3f", "nv3o", "nv3d"), xc)
    if vol is not None:
        return path, vol
    best = None
    for prefix in ("nv3h", "nv3f", "nv3o", "nv3d"):
        for path in glob.glob(os.path.join(run_dir, prefix + "*")):
            try:
                vol = read_volume(path)
            except (ValueError, KeyError, OSError):
                continue
            d = abs(vol.carrington_time() - xc)
            if best is None or d < best[0]:
                best = (d, path, vol)
        if best is not None:
            return best[1], best[2]
    return None, None


def region_of_interest(vol):
    """Longitude indices within half a rotation of the file's time and their Carrington longitudes."""
    xc = vol.carrington()
    t = vol.carrington_time()
    keep = np.where(np.abs(xc - t) <= 0.5)[0]
    lng = 360.0 * (1.0 - (xc[keep] - np.floor(xc[keep])))
    order = np.argsort(lng)
    return keep[order], lng[order]


def source_maps(synth_dir, vol, out):
    data = np.loadtxt(os.path.join(synth_dir, "truth", "source_map.txt"), comments=";")
    lng = np.unique(data[:, 0])
    lat = np.unique(data[:, 1])
    tv = data[:, 2].reshape(lat.size, lng.size)
    tn = data[:, 3].reshape(lat.size, lng.size)
    fig, axes = plt.subplots(2, 2, figsize=(11, 6.5))
    panels = [(axes[0, 0], lng, lat, tv, "truth velocity (km/s)", "viridis", (300, 800)),
              (axes[1, 0], lng, lat, tn, "truth density at 1 AU (cm$^{-3}$)", "magma", None)]
    if vol is not None and vol.velocity_map is not None:
        idx, vlng = region_of_interest(vol)
        vlat = vol.latitudes()
        panels.append((axes[0, 1], vlng, vlat, vol.velocity_map[idx, :].T, "reconstruction velocity (km/s)",
                       "viridis", (300, 800)))
        dens = vol.density_map[idx, :].T
        r0 = vol.number("Radial reference distance (AU)")
        label = "reconstruction density, as in file"
        if np.nanmedian(dens) > 100.0:  # source-surface value: bring to 1 AU
            dens = dens * r0 ** 2
            label = "reconstruction density x r$^2$ (cm$^{-3}$)"
        panels.append((axes[1, 1], vlng, vlat, dens, label, "magma", None))
    nmax = np.nanpercentile(tn, 99)
    for ax, x, y, z, title, cmap, lim in panels:
        map_panel(fig, ax, x, y, z, title, cmap, lim if lim else (0, nmax))
    fig.suptitle("Source surface at the map time " + header_value(
        os.path.join(synth_dir, "truth", "source_map.txt"), "AU at").split("AU at")[-1].strip(), fontsize=9)
    fig.tight_layout()
    fig.savefig(out, dpi=110)
    plt.close(fig)


def ecliptic(synth_dir, vol, out):
    path = os.path.join(synth_dir, "truth", "ecliptic.txt")
    data = np.loadtxt(path, comments=";")
    earth = header_value(path, "Earth:").split("longitude")[1].split(",")
    elng, edist = float(earth[0]), float(earth[1].split()[1])
    lng = np.unique(data[:, 0])
    r = np.unique(data[:, 1])
    tv = data[:, 2].reshape(r.size, lng.size)
    tn = data[:, 3].reshape(r.size, lng.size) * r[:, None] ** 2
    fig, axes = plt.subplots(2, 2, figsize=(10, 9), subplot_kw={"projection": "polar"})
    panels = [(axes[0, 0], lng, r, tv, "truth velocity (km/s)", "viridis", (300, 800)),
              (axes[1, 0], lng, r, tn, "truth density x r$^2$ (cm$^{-3}$)", "magma", None)]
    if vol is not None:
        idx, vlng = region_of_interest(vol)
        lat = vol.latitudes()
        elat = float(header_value(path, "latitude").split("latitude")[1].split()[0])
        j = int(np.argmin(np.abs(lat - elat)))
        vr = vol.distances()
        vv = vol.velocity[idx, j, :].T
        vn = vol.density[idx, j, :].T
        if np.nanmedian(vn[0]) > 100.0:
            vn = vn * vr[0] ** 2
        else:
            vn = vn * (vr[:, None] ** 2 if np.nanmedian(vn[-1]) < 1.0 else 1.0)
        panels.append((axes[0, 1], vlng, vr, vv, "reconstruction velocity (km/s)", "viridis", (300, 800)))
        panels.append((axes[1, 1], vlng, vr, vn, "reconstruction density x r$^2$", "magma", None))
    nmax = np.nanpercentile(tn, 99)
    for ax, x, y, z, title, cmap, lim in panels:
        vmin, vmax = lim if lim else (0, nmax)
        ax.grid(False)
        m = ax.pcolormesh(np.radians(x), y, z, cmap=cmap, vmin=vmin, vmax=vmax, shading="nearest")
        fig.colorbar(m, ax=ax, shrink=0.7)
        ax.plot(np.radians(elng), edist, "o", color="cyan", ms=7, mec="black")
        ax.annotate("Earth", (np.radians(elng), edist), color="cyan", fontsize=8, xytext=(5, 5),
                    textcoords="offset points")
        ax.set_ylim(0, 3.0)
        ax.set_title(title, fontsize=9)
    fig.suptitle("Cut at Earth's heliographic latitude, angle = Carrington longitude", fontsize=9)
    fig.tight_layout()
    fig.savefig(out, dpi=110)
    plt.close(fig)
