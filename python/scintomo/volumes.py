"""Reader for scintomo's 3D volume files ("nv3d", "nv3f", "nv3h", "nv3o", ...).

A volume file is plain text: comment lines beginning with "; " (the file
name, the bad-value flag, the labelled header lines), then the velocity block
and the density block, nLat*nRad records of nLng values each (F10.4), and,
unless the file holds only the 3D blocks, a comment line and the velocity and
density maps at the source surface (nLat records each).

    vol = read_volume("nv3f2070.5000_00001")
    vol.header["Carrington time"]        -> "2070 .5000" (text after the label)
    vol.dims                             -> (nLng, nLat, nRad, nTim)
    vol.velocity[l, j, k]                -> first index (longitude) fastest
    vol.carrington()                     -> Carrington variable of each longitude index

Bad values become NaN. A netCDF series file ("nv3f2070.5000_00001.nc", see
netcdf.py) is read the same way, one volume at a time:
read_volume(path, index).
"""
import numpy as np


class Volume:
    """One volume file: header dictionary and value arrays."""

    def __init__(self, path, header, comments, blocks, field_width):
        self.path = path
        self.header = header
        self.comments = comments
        self.field_width = field_width
        self.dims = tuple(int(x) for x in header["Dimensions (nLng,nLat,nRad,nTim)"].split())
        nlng, nlat, nrad = self.dims[:3]
        n3 = nlng * nlat * nrad
        n2 = nlng * nlat
        if blocks.size < 2 * n3:
            raise ValueError(f"{path}: {blocks.size} values, expected at least {2 * n3}")
        self.velocity = blocks[:n3].reshape((nlng, nlat, nrad), order="F")
        self.density = blocks[n3:2 * n3].reshape((nlng, nlat, nrad), order="F")
        self.velocity_map = self.density_map = None
        if blocks.size >= 2 * n3 + 2 * n2:
            self.velocity_map = blocks[2 * n3:2 * n3 + n2].reshape((nlng, nlat), order="F")
            self.density_map = blocks[2 * n3 + n2:2 * n3 + 2 * n2].reshape((nlng, nlat), order="F")

    def number(self, label, index=0):
        """The index-th number after a header label."""
        return float(self.header[label].replace("/", " ").split()[index])

    def offset(self):
        return float(self.header.get("Carrington offset", "0") or 0)

    def carrington_time(self):
        """Absolute Carrington time of the file (rotation plus fraction)."""
        return _carringtons(self.header["Carrington time"])[0] + self.offset()

    def carrington(self):
        """Absolute Carrington variable of each longitude index (index 1 is the latest)."""
        lo, hi = (x + self.offset() for x in _carringtons(self.header["Carrington limits of array (start/end)"]))
        nlng = self.dims[0]
        return hi - np.arange(nlng) * (hi - lo) / (nlng - 1)

    def latitudes(self):
        return -90.0 + np.arange(self.dims[1]) * 180.0 / (self.dims[1] - 1)

    def distances(self):
        r0 = self.number("Radial reference distance (AU)")
        dr = self.number("Radial resolution (AU)")
        return r0 + np.arange(self.dims[2]) * dr


def _carringtons(text):
    """Carrington values of a header line: '2070 .5000' (rotation, then the
    fraction from its decimal point) is 2070.5; '5.0200' is 5.02."""
    parts, values = text.split(), []
    for k, p in enumerate(parts):
        if p.startswith(".") and k > 0 and "." not in parts[k - 1]:
            values[-1] += float(p)
        else:
            values.append(float(p))
    return values


def _fields(line, width):
    return [line[i:i + width] for i in range(0, len(line.rstrip("\n")), width)]


def read_volume(path, index=0):
    """A text volume file, or volume `index` of a netCDF series (".nc")."""
    if str(path).endswith(".nc"):
        from .netcdf import open_series, volume_from_series
        with open_series(path) as ds:
            return volume_from_series(ds, index, str(path))
    header, comments, values = {}, [], []
    bad = None
    width = 10
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith(";"):
                text = line[1:].strip()
                comments.append(text)
                if text.startswith("Bad value flag:"):
                    flag = text.split(":", 1)[1].strip()
                    bad = float(flag)
                    width = len(flag) if len(flag) >= 8 else width
                elif ":" in text:
                    label, value = text.split(":", 1)
                    header.setdefault(label.strip(), value.strip())
                continue
            if not line.strip():
                continue
            values.extend(float(x) for x in _fields(line, width) if x.strip())
    blocks = np.array(values, dtype=float)
    if bad is not None:
        blocks[np.isclose(blocks, bad, rtol=0, atol=1e-3)] = np.nan
    return Volume(path, header, comments, blocks, width)

