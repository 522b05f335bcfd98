"""Conversion of a run's text products into the self-describing ones that the
program writes itself with the word netcdf=yes: one netCDF-4 file per volume
series ("<first volume file>.nc") and one CSV file beside each body series
("<series>.csv"), with the same names, variables, coordinates and attributes.

Files are created exclusively under a temporary name and get their final name
only when complete; an existing file is never written over.
"""
import contextlib
import glob
import math
import os
import re

import numpy as np

from .netcdf import (CSV_COLUMNS, CSV_MAGNETIC, FILL, FRAME, TIME_UNITS, VOLUME_PREFIXES, content_text,
                     universal_time_days)
from .volumes import read_volume

_VOLUME_NAME = re.compile(r"^(?P<prefix>.{4})(?P<label>\d{4}\.\d{4})(?P<rest>(_\d+)*)$")
_SERIES_NAME = re.compile(r"^[A-Za-z0-9]{2}_\d+\.\d{3}$")
_LABELS = ("Velocity (km s^-1)/normalized density (cm^-3)", "Radial (r^2*B_r)/tangential (r*B_t) magnetic field")


class Exists(Exception):
    """The final file is there already."""


def volume_series(run_dir):
    """{(prefix, marker and iteration suffix): [text volume files]} of a directory."""
    groups = {}
    for path in glob.glob(os.path.join(run_dir, "*")):
        m = _VOLUME_NAME.match(os.path.basename(path))
        if m and m["prefix"] in VOLUME_PREFIXES and os.path.isfile(path):
            groups.setdefault((m["prefix"], m["rest"]), []).append(path)
    return groups


def body_series(run_dir):
    return sorted(p for p in glob.glob(os.path.join(run_dir, "*")) if _SERIES_NAME.match(os.path.basename(p)))


@contextlib.contextmanager
def _new_file(final):
    """Yields the temporary name to write; when the block ends normally the
    file gets its final name (never over a file), otherwise it is removed."""
    if os.path.exists(final):
        raise Exists(final)
    temp = final + ".part"
    try:
        yield temp
        os.link(temp, final)
    except FileExistsError:
        raise Exists(final)
    finally:
        if os.path.exists(temp):
            os.unlink(temp)


def _header_lines(vol):
    lines = []
    for text in vol.comments[2:]:
        lines.append(text)
        if text.startswith(_LABELS):
            break
    return lines


def write_volume_series(paths, out_dir):
    """One netCDF series from text volume files of one series; returns its name."""
    import netCDF4

    vols = sorted((read_volume(p) for p in paths), key=lambda v: v.carrington_time())
    first = vols[0]
    prefix = os.path.basename(first.path)[:4]
    final = os.path.join(out_dir, os.path.basename(first.path) + ".nc")
    title, volumes, maps = content_text(prefix)
    nlng, nlat, nrad = first.dims[:3]
    with_maps = bool(maps) and first.velocity_map is not None
    with _new_file(final) as temp:
        with netCDF4.Dataset(temp, "w", format="NETCDF4", clobber=False) as ds:
            ds.createDimension("time", None)
            ds.createDimension("distance", nrad)
            ds.createDimension("latitude", nlat)
            ds.createDimension("longitude", nlng)
            t = _coordinate(ds, "time", "f8", ("time",), "time of the volume (UT)", TIME_UNITS)
            t.standard_name, t.calendar, t.axis = "time", "standard", "T"
            xct = _coordinate(ds, "carrington_time", "f8", ("time",),
                              "Carrington rotation number and fraction of the volume's time (Earth's Carrington "
                              "longitude)", "1")
            xc = first.carrington()
            _coordinate(ds, "distance", "f8", ("distance",), "heliocentric distance", "AU")[:] = first.distances()
            _coordinate(ds, "latitude", "f8", ("latitude",), "heliographic latitude", "degrees")[:] = \
                first.latitudes()
            _coordinate(ds, "longitude", "f8", ("longitude",),
                        "Carrington longitude, continued past 360 degrees across the rotations of the grid",
                        "degrees")[:] = 360.0 * (math.ceil(xc[0]) - xc)
            _coordinate(ds, "carrington_variable", "f8", ("longitude",),
                        "Carrington rotation number and fraction of each longitude (decreasing with longitude)",
                        "1")[:] = xc
            dims4, dims3 = ("time", "distance", "latitude", "longitude"), ("time", "latitude", "longitude")
            vars4 = [_data(ds, spec, dims4, (1, nrad, nlat, nlng)) for spec in volumes]
            vars3 = [_data(ds, spec, dims3, (1, nlat, nlng)) for spec in maps] if with_maps else []
            ds.setncatts({"Conventions": "CF-1.8",
                          "title": f"scintomo {prefix} series: {title}",
                          "source": "scintomo: time-dependent tomography of the inner-heliosphere solar wind from "
                                    "interplanetary scintillation",
                          "history": "converted from the text volumes by tools/convert_products.py",
                          "product_prefix": prefix,
                          "coordinate_frame": FRAME,
                          "time_standard": "UTC; time is the universal time of each volume as its text file's "
                                           "header gives it",
                          "bad_value": "missing values (the bad value of the text files, written there as "
                                       "-9999.9990) are _FillValue",
                          "header": "\n".join(_header_lines(first)),
                          "dialog": "",
                          "command_line": "",
                          "carrington_offset": np.int32(round(first.offset())),
                          "run_marker": np.int32(int(first.header.get("Rotation counter", "0") or 0))})
            for i, vol in enumerate(vols):
                t[i] = universal_time_days(vol.header["Universal time"])
                xct[i] = vol.carrington_time()
                for var, block in zip(vars4, (vol.velocity, vol.density)):
                    var[i] = _filled(block.transpose())
                for var, block in zip(vars3, (vol.velocity_map, vol.density_map)):
                    var[i] = _filled(block.transpose())
    return final


def _coordinate(ds, name, dtype, dims, long_name, units):
    var = ds.createVariable(name, dtype, dims)
    var.long_name, var.units = long_name, units
    return var


def _data(ds, spec, dims, chunks):
    name, long_name, units, comment = spec
    var = ds.createVariable(name, "f4", dims, zlib=True, complevel=4, shuffle=True, chunksizes=chunks,
                            fill_value=FILL)
    var.set_auto_maskandscale(False)
    var.long_name, var.units = long_name, units
    var.missing_value = FILL
    if comment:
        var.comment = comment
    var.coordinates = "carrington_time carrington_variable"
    return var


def _filled(block):
    out = np.asarray(block, dtype=np.float32).copy()
    out[np.isnan(block)] = FILL
    return out


# ---- body series -----------------------------------------------------------

_WIDTHS = [5, 4, 7, 7, 7, 9, 9, 9, 9, 9, 9]


def _field(text):
    text = text.strip()
    return "" if text in ("-9999.999", "-99.999") else text


def _iso(year, doy, hour):
    import datetime
    seconds = round(hour * 3600.0)
    t = datetime.datetime(year, 1, 1) + datetime.timedelta(days=doy - 1, seconds=seconds)
    return t.strftime("%Y-%m-%dT%H:%M:%SZ")


def write_series_csv(path, out_dir):
    """The CSV copy of one text body series; returns its name."""
    final = os.path.join(out_dir, os.path.basename(path) + ".csv")
    rows, magnetic = [], False
    with open(path) as f:
        for line in f:
            if line.startswith(";") or not line.strip():
                continue
            fields, pos = [], 0
            for w in _WIDTHS:
                if pos < len(line.rstrip("\n")):
                    fields.append(line[pos:pos + w])
                pos += w
            magnetic = magnetic or len(fields) > 8
            values = [_field(x) for x in fields[3:8]] + ([_field(x) for x in fields[8:10]] if len(fields) > 8 else [])
            rows.append(",".join([_iso(int(fields[0]), int(fields[1]), float(fields[2]))] + values))
    with _new_file(final) as temp, open(temp, "x") as out:
        out.write(",".join(CSV_COLUMNS + (CSV_MAGNETIC if magnetic else [])) + "\n")
        for row in rows:
            out.write(row + "\n")
    return final


def convert_run(run_dir, out_dir=None, say=print):
    """Every volume series and body series of a directory; returns the number
    of files not written (already there or failed)."""
    out_dir = out_dir or run_dir
    failed = 0
    jobs = [(write_volume_series, paths) for _, paths in sorted(volume_series(run_dir).items())]
    jobs += [(write_series_csv, path) for path in body_series(run_dir)]
    for write, what in jobs:
        try:
            say("wrote " + write(what, out_dir))
        except Exists as exists:
            say(f"{exists} exists already; not overwritten")
            failed += 1
        except (OSError, ValueError, KeyError) as error:
            say(f"{what if isinstance(what, str) else what[0]}: not converted: {error}")
            failed += 1
    return failed
