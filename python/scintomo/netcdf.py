"""The self-describing products of a run: netCDF-4 volume series and CSV body
series (written by scintomo with the command-line word netcdf=yes, or by
tools/convert_products.py from the text products of older runs).

    import xarray as xr
    ds = xr.open_dataset("nv3f2070.1234_00003_01.nc")
    ds.velocity.sel(distance=1.0, method="nearest").isel(time=0).plot()

A series file holds one variable pair per kind of series on the axes
(time, distance, latitude, longitude): time in UTC ("days since 2000-01-01"),
distance in AU, heliographic latitude and Carrington longitude in degrees
(continued past 360 across the three rotations of the grid; the Carrington
variable of each longitude and the Carrington time of each volume are
coordinates beside them). Missing values are NaN once xarray has read them.
"""
import datetime
import glob
import os

import numpy as np

from .volumes import Volume

TIME_UNITS = "days since 2000-01-01 00:00:00"
# The program's bad value, bits 0xFEFFFFFF (about -1.7014117e38).
FILL = np.frombuffer(np.array([0xFEFFFFFF], dtype="<u4").tobytes(), dtype="<f4")[0]

FRAME = ("Carrington heliographic coordinates (HGC): heliocentric distance, heliographic latitude and Carrington "
         "longitude, rotating with the Sun (sidereal period 25.38 days); the longitude grid spans the rotations of "
         "the reconstruction, so a longitude modulo 360 names the same meridian in another rotation "
         "(see carrington_variable)")
NORMALISED = "density times (r / 1 AU)^2, the density brought to 1 AU along a radial fall-off"
MAGNETIC_PREFIXES = ("wsoo", "wson", "nson", "bb3d")
VOLUME_PREFIXES = ("nv3d", "nv3f", "nv3h", "nv3o", "nv3b", "er1_", "er2_") + MAGNETIC_PREFIXES

CSV_COLUMNS = ["time_utc", "distance_au", "latitude_deg", "carrington_longitude_deg", "density_cm-3",
               "velocity_km_s-1"]
CSV_MAGNETIC = ["radial_field_r2_nT_AU2", "tangential_field_r_nT_AU"]


def content_text(prefix):
    """(title, [(name, long_name, units, comment)] for the two volumes, the same for the two maps)."""
    if prefix in MAGNETIC_PREFIXES:
        note = "source-surface map values times 1000: nT for maps in microtesla"
        return (f"magnetic field carried outward from the source-surface maps ({prefix})",
                [("radial_field_r2", "radial magnetic field times r^2 (r in AU)", "nT AU2", note),
                 ("tangential_field_r", "tangential magnetic field times r (r in AU), Parker spiral", "nT AU", note)],
                [])
    if prefix in ("er1_", "er2_"):
        crossings = prefix == "er1_"
        what = "line-of-sight crossings" if crossings else "projected line-of-sight weights"
        stem = "los_crossings" if crossings else "los_weights"
        return (f"error volumes: {what} of the velocity and the density reconstruction",
                [(f"velocity_{stem}", f"{what} of the velocity reconstruction", "1",
                  "traced out from the source surface like the velocity"),
                 (f"density_{stem}", f"{what} of the density reconstruction", "1",
                  "traced out from the source surface like the density")],
                [(f"velocity_{stem}_source_surface", "velocity error quantity at the source surface", "1", ""),
                 (f"density_{stem}_source_surface", "density error quantity at the source surface", "1", "")])
    return (f"solar wind velocity and density ({prefix} volumes)",
            [("velocity", "solar wind speed", "km s-1", ""),
             ("density", "solar wind proton density normalised to 1 AU", "cm-3", NORMALISED)],
            [("velocity_source_surface", "solar wind speed at the source surface", "km s-1", ""),
             ("density_source_surface", "solar wind proton density normalised to 1 AU, at the source surface",
              "cm-3", NORMALISED)])


# ---- reading -------------------------------------------------------------

def series_files(run_dir, prefix=None):
    """The finished netCDF series of a run directory (partial ".part" files are not series)."""
    pattern = (prefix or "") + "*.nc"
    return sorted(p for p in glob.glob(os.path.join(run_dir, pattern))
                  if os.path.basename(p)[:4] in VOLUME_PREFIXES)


def open_series(path):
    import xarray as xr
    return xr.open_dataset(path)


def volume_from_series(ds, index, path=""):
    """The volume at time index `index` of an open series as a volumes.Volume
    (bad values NaN, first index longitude), so that code written for the
    text files reads a series unchanged."""
    names = [v for v in ds.data_vars if ds[v].dims == ("time", "distance", "latitude", "longitude")][:2]
    maps = [v for v in ds.data_vars if ds[v].dims == ("time", "latitude", "longitude")][:2]
    one = ds.isel(time=index)
    blocks = [np.asarray(one[v].values, dtype=float).transpose().ravel(order="F") for v in names + maps]
    header = _header_dict(ds.attrs.get("header", ""))
    nlng, nlat, nrad = ds.sizes["longitude"], ds.sizes["latitude"], ds.sizes["distance"]
    xc = np.asarray(ds["carrington_variable"].values, dtype=float)
    header["Dimensions (nLng,nLat,nRad,nTim)"] = f"{nlng} {nlat} {nrad} {header.get('Dimensions (nLng,nLat,nRad,nTim)', '1 1 1 1').split()[-1]}"
    header["Carrington offset"] = "0"
    header["Carrington time"] = f"{float(one['carrington_time'].values):.6f}"
    header["Carrington limits of array (start/end)"] = f"{xc[-1]:.6f} {xc[0]:.6f}"
    dist = np.asarray(ds["distance"].values, dtype=float)
    header["Radial reference distance (AU)"] = f"{dist[0]:.6f}"
    header["Radial resolution (AU)"] = f"{(dist[1] - dist[0]) if dist.size > 1 else 0.1:.6f}"
    return Volume(path, header, [], np.concatenate(blocks), 10)


def _header_dict(text):
    header = {}
    for line in text.splitlines():
        if ":" in line:
            label, value = line.split(":", 1)
            header.setdefault(label.strip(), value.strip())
    return header


def nearest_series_volume(run_dir, prefixes, xc):
    """(path, Volume) of the volume nearest to Carrington time xc among the
    netCDF series of the first prefix that has one; (None, None) when the
    run has no series."""
    for prefix in prefixes:
        best = None
        for path in series_files(run_dir, prefix):
            with open_series(path) as ds:
                times = np.asarray(ds["carrington_time"].values, dtype=float)
                if times.size == 0:
                    continue
                i = int(np.argmin(np.abs(times - xc)))
                if best is None or abs(times[i] - xc) < best[0]:
                    best = (abs(times[i] - xc), path, volume_from_series(ds, i, path))
        if best is not None:
            return best[1], best[2]
    return None, None


def read_series_csv(path):
    """A CSV body series as the rows of series.read_series: JD, distance,
    latitude, longitude, density, velocity (missing values -9999.999)."""
    import pandas as pd
    table = pd.read_csv(path)
    t = pd.to_datetime(table["time_utc"], utc=True)
    jd = (t - pd.Timestamp("2000-01-01T12:00:00Z")).dt.total_seconds().to_numpy() / 86400.0 + 2451545.0
    cols = [jd] + [table[c].to_numpy(dtype=float) for c in CSV_COLUMNS[1:]]
    out = np.column_stack(cols)
    out[:, 4:][np.isnan(out[:, 4:])] = -9999.999
    return out


def read_body_series(path):
    """A body series from its CSV copy when there is one, else from the text."""
    from .series import read_series
    if path.endswith(".csv"):
        return read_series_csv(path)
    if os.path.exists(path + ".csv"):
        return read_series_csv(path + ".csv")
    return read_series(path)


def jd_to_datetime(jd):
    """numpy datetime64 values (UTC) of Julian Days, for time axes that show dates."""
    seconds = np.round((np.asarray(jd, dtype=float) - 2440587.5) * 86400.0)
    return seconds.astype("int64").astype("datetime64[s]")


def universal_time_days(text):
    """Days since 2000-01-01 0h of a header time "YYYY:DOY:hh:mm:ss.fff"."""
    year, doy, hh, mm, ss = text.strip().split(":")
    t = datetime.datetime(int(year), 1, 1) + datetime.timedelta(days=int(doy) - 1, hours=int(hh), minutes=int(mm),
                                                                   seconds=float(ss))
    return (t - datetime.datetime(2000, 1, 1)).total_seconds() / 86400.0
