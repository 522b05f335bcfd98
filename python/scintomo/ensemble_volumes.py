"""Ensemble statistics of the volume series: on the grid of every volume of a
series, the member mean, the standard deviation (population, ddof 0) and the
number of members with a good value, of velocity and density. Written as a
netCDF-4 file per series like the program's own volume series (CF-1.8, axes
time, distance, latitude, longitude; units; _FillValue where no member has a
value), read with xarray:

    import xarray as xr
    ds = xr.open_dataset("statistics/nv3f2070.5000_00001.nc")
    ds.velocity_std.sel(distance=1.0, method="nearest").isel(time=0).plot()

Members give their volumes as text files (one per time) or as netCDF series
(netcdf=yes); a series is named by its first volume file.
"""
import math
import os

import numpy as np

from .convert import _coordinate, _data, _filled, _new_file, volume_series
from .netcdf import FRAME, NORMALISED, TIME_UNITS, open_series, series_files, universal_time_days, \
    volume_from_series
from .volumes import read_volume

SOLAR_WIND = "nv3"       # the velocity and density volumes (not the error or magnetic ones)
QUANTITIES = (("velocity", "solar wind speed", "km s-1", ""),
              ("density", "solar wind proton density normalised to 1 AU", "cm-3", NORMALISED))
STATISTICS = (("mean", "member mean of the {}", "{}"),
              ("std", "member standard deviation (population) of the {}", "{}"))


def member_series(run_dir):
    """{series name: [Volume, one per time in time order]} of a member's products."""
    out = {}
    for (prefix, _), paths in volume_series(run_dir).items():
        if not prefix.startswith(SOLAR_WIND):
            continue
        vols = sorted((read_volume(p) for p in paths), key=lambda v: v.carrington_time())
        out[os.path.basename(vols[0].path)] = vols
    for path in series_files(run_dir, SOLAR_WIND):
        with open_series(path) as ds:
            vols = [volume_from_series(ds, i, path) for i in range(ds.sizes["time"])]
            times = [float(t) for t in ds["time"].values.astype("datetime64[s]").astype(float) / 86400.0]
        for vol, t in zip(vols, times):
            vol.days_since_2000 = t - 10957.0    # the time axis back in days since 2000-01-01
        out[os.path.basename(path)[:-3]] = vols
    return out


def gather(run_dirs):
    """{series name: [[Volume per time] per member that wrote the series]}."""
    found = {}
    for d in run_dirs:
        for name, vols in member_series(d).items():
            found.setdefault(name, []).append(vols)
    return found


def moments(cubes):
    """Mean, standard deviation and count over the first axis, NaN-aware."""
    count = np.isfinite(cubes).sum(axis=0)
    with np.errstate(invalid="ignore", divide="ignore"):
        mean = np.where(count > 0, np.nansum(cubes, axis=0) / np.maximum(count, 1), np.nan)
        var = np.nansum((cubes - mean) ** 2, axis=0) / np.maximum(count, 1)
    return mean, np.where(count > 0, np.sqrt(var), np.nan), count


def volume_time(vol):
    """Days since 2000-01-01 0h UT of a volume."""
    if getattr(vol, "days_since_2000", None) is not None:
        return vol.days_since_2000
    return universal_time_days(vol.header["Universal time"])


def write_volume_statistics(name, members, out_dir):
    """The statistics of one volume series of the members (lists of Volumes,
    the same times and grid in every member) as out_dir/<name>.nc; returns
    the path. An existing file is never written over."""
    import netCDF4
    shapes = {(len(m), m[0].dims[:3]) for m in members}
    if len(shapes) != 1:
        raise ValueError(f"{name}: the members' series differ in their number of volumes or their grid")
    first = members[0][0]
    nlng, nlat, nrad = first.dims[:3]
    final = os.path.join(out_dir, name + ".nc")
    with _new_file(final) as temp, netCDF4.Dataset(temp, "w", format="NETCDF4", clobber=False) as ds:
        for dim, size in (("time", None), ("distance", nrad), ("latitude", nlat), ("longitude", nlng)):
            ds.createDimension(dim, size)
        t = _coordinate(ds, "time", "f8", ("time",), "time of the volume (UT)", TIME_UNITS)
        t.standard_name, t.calendar, t.axis = "time", "standard", "T"
        xct = _coordinate(ds, "carrington_time", "f8", ("time",),
                          "Carrington rotation number and fraction of the volume's time", "1")
        xc = first.carrington()
        _coordinate(ds, "distance", "f8", ("distance",), "heliocentric distance", "AU")[:] = first.distances()
        _coordinate(ds, "latitude", "f8", ("latitude",), "heliographic latitude", "degrees")[:] = first.latitudes()
        _coordinate(ds, "longitude", "f8", ("longitude",),
                    "Carrington longitude, continued past 360 degrees across the rotations of the grid",
                    "degrees")[:] = 360.0 * (math.ceil(xc[0]) - xc)
        _coordinate(ds, "carrington_variable", "f8", ("longitude",),
                    "Carrington rotation number and fraction of each longitude", "1")[:] = xc
        dims = ("time", "distance", "latitude", "longitude")
        out = {}
        for quantity, long_name, units, comment in QUANTITIES:
            for stat, text, unit in STATISTICS:
                out[f"{quantity}_{stat}"] = _data(ds, (f"{quantity}_{stat}", text.format(long_name), unit.format(units),
                                                       comment), dims, (1, nrad, nlat, nlng))
            count = ds.createVariable(f"{quantity}_members", "i2", dims, zlib=True, complevel=4,
                                      chunksizes=(1, nrad, nlat, nlng))
            count.long_name, count.units = f"number of members with a good {quantity}", "1"
            out[f"{quantity}_members"] = count
        ds.setncatts({"Conventions": "CF-1.8",
                      "title": f"scintomo ensemble statistics of the {name[:4]} volume series {name}",
                      "source": "scintomo ensemble: member runs of perturbed observations and answers",
                      "ensemble_members": np.int32(len(members)),
                      "coordinate_frame": FRAME,
                      "bad_value": "grid points where no member has a value are _FillValue"})
        for i in range(len(members[0])):
            vol = members[0][i]
            t[i] = volume_time(vol)
            xct[i] = vol.carrington_time()
            for quantity, *_ in QUANTITIES:
                mean, std, count = moments(np.stack([getattr(m[i], quantity) for m in members]))
                out[f"{quantity}_mean"][i] = _filled(mean.transpose())
                out[f"{quantity}_std"][i] = _filled(std.transpose())
                out[f"{quantity}_members"][i] = count.transpose().astype(np.int16)
    return final


def read_volume_statistics(path):
    """A statistics file as an xarray Dataset (fill values NaN)."""
    import xarray as xr
    return xr.open_dataset(path)
