"""Ensemble members: copies of the observation files with the observed values
redrawn within their errors, a share of the lines of sight left out, and
answers drawn from ranges (the member's answer file is composed from them by
answers.compose, like every run's).

A member copy keeps every line of its file in the file's own layout; only the
columns of the redrawn values change, and lines of sight that are left out
are missing. Lines that hold no usable values (headers, unreadable or
unusable records, missing values) are copied as they are, so that the
program's readers see in the member file what they saw in the original.

Member k of seed s is the same whenever it is made: each file draws from its
own generator, seeded with (s, k, the file's path below the data directory),
and draws the same numbers per line whatever is done with them.
"""
import glob
import os
import zlib
from dataclasses import dataclass

import numpy as np


@dataclass(frozen=True)
class Column:
    """A fixed-width numeric field: 0-based start, width, edit kind (I, F, E), decimals."""
    start: int
    width: int
    kind: str
    decimals: int = 0

    def text(self, line):
        return line[self.start:self.start + self.width]

    def read(self, line):
        """The field's value, or None when the field is blank, short or not a number."""
        if len(line) < self.start + self.width:
            return None
        text = self.text(line).strip()
        if not text:
            return None
        try:
            return int(text) if self.kind == "I" else float(text.replace("D", "E"))
        except ValueError:
            return None

    def write(self, line, value):
        """The line with the field replaced by value in the field's own edit."""
        text = edit(value, self)
        return line[:self.start] + text + line[self.start + self.width:]


def edit(value, col):
    """value in the Fortran edit Iw, Fw.d or Ew.d (0.dddE+xx) of the column."""
    w, d = col.width, col.decimals
    if col.kind == "I":
        text = str(int(round(value)))
    elif col.kind == "F":
        text = f"{abs(value):.{d}f}" + ("." if d == 0 else "")
        if len(text) > w - (value < 0) and text.startswith("0."):
            text = text[1:]
        if value < 0 and float(text) != 0.0:
            text = "-" + text
    elif col.kind == "E":
        if value == 0.0:
            mantissa, exponent = "0" * d, 0
        else:
            digits, exp = f"{abs(value):.{d - 1}e}".split("e")
            mantissa, exponent = digits.replace(".", ""), int(exp) + 1
        text = f"0.{mantissa}E{'-' if exponent < 0 else '+'}{abs(exponent):02d}"
        if value < 0:
            text = "-" + text
    else:
        raise ValueError(f"unknown edit kind {col.kind}")
    if len(text) > w:
        raise ValueError(f"{value} does not fit the {col.kind}{w}.{d} field")
    return text.rjust(w)


@dataclass(frozen=True)
class Layout:
    """Where a file kind keeps the values a member redraws.

    ips: the records are lines of sight (a share of them is left out);
    velocity, velocity_error, g_level, density: the columns of those values
    (None where the layout has none); header_lines: lines before the records."""
    ips: bool
    velocity: Column
    velocity_error: Column = None
    g_level: Column = None
    density: Column = None
    header_lines: int = 0


LAYOUTS = {
    # (A9,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5): ... IVEL, IDVEL, GVAL
    "nagoya": Layout(True, Column(49, 5, "I"), Column(54, 4, "I"), Column(58, 8, "F", 5)),
    # (2X,3I2,F8.3,2X,A8,1X,2(1X,6I3),F7.2,F7.3,I6,F6.1,2F7.3): ... IVEL, SN, SCINDX, GVAL
    "ooty": Layout(True, Column(79, 6, "I"), None, Column(98, 7, "F", 3)),
    # (I4,2I3,I4,23X,2F11.1): year, month, day, hour, density, velocity
    "ace_l0": Layout(False, Column(48, 11, "F", 1), density=Column(37, 11, "F", 1)),
    # (I4,2I4,10X,E12.4,24X,E12.4): year, day of year, hour, density, velocity
    "ace_l2": Layout(False, Column(58, 12, "E", 4), density=Column(22, 12, "E", 4)),
    # (I6,2I6,F10.1,20X,F10.2): year, day of year, hour, velocity, density
    "wind": Layout(False, Column(18, 10, "F", 1), density=Column(48, 10, "F", 2)),
    # (I2,I4,1X,I2,6X,F8.1,F9.3): year - 2000, day of year, hour, velocity, density
    "celias": Layout(False, Column(15, 8, "F", 1), density=Column(23, 9, "F", 3)),
    # four header lines, then (I2,8X,I3,1X,I2,6X,F8.0,F9.2)
    "celias_rt": Layout(False, Column(22, 8, "F", 0), density=Column(30, 9, "F", 2), header_lines=4),
}

# In-situ files mark missing values with large or negative fill values;
# values outside these limits are copied as they are.
INSITU_LIMITS = {"velocity": (1.0, 5000.0), "density": (1e-6, 5000.0)}


@dataclass
class Perturbation:
    """How far a member strays from the data.

    velocity, g_level, insitu: relative scatter (standard deviation as a share
    of the value) of IPS velocities, g-levels and in-situ values;
    velocity_error_column: use the file's own velocity error where the layout
    has one (Nagoya) instead of the relative scatter;
    leave_out: the share of lines of sight left out of a member."""
    velocity: float = 0.03
    g_level: float = 0.05
    insitu: float = 0.02
    velocity_error_column: bool = True
    leave_out: float = 0.1

    @classmethod
    def from_config(cls, config):
        known = {k: config[k] for k in cls.__dataclass_fields__ if k in config}
        unknown = set(config) - set(known)
        if unknown:
            raise ValueError(f"unknown perturbation settings: {', '.join(sorted(unknown))}")
        return cls(**known)


def file_generator(seed, member, relative_path):
    """The generator of one member file: the same numbers for the same seed, member and file."""
    key = zlib.crc32(relative_path.replace(os.sep, "/").encode())
    return np.random.default_rng([int(seed), int(member), key])


def redraw_ips_line(line, layout, p, draws):
    """A line of sight with velocity and g-level redrawn; None when left out."""
    u, zv, zg = draws
    v = layout.velocity.read(line)
    if v is None or v <= 0:          # unusable record: the readers skip it anyway
        return line
    if u < p.leave_out:
        return None
    sigma = p.velocity * v
    if p.velocity_error_column and layout.velocity_error is not None:
        dv = layout.velocity_error.read(line)
        if dv is not None and dv > 0:
            sigma = dv
    line = layout.velocity.write(line, max(1, int(round(v + sigma * zv))))
    g = layout.g_level.read(line) if layout.g_level else None
    if g is not None and g > 0:
        # A g-level stays positive: a redraw that would cross zero keeps the
        # smallest value the column holds.
        smallest = 10.0 ** -layout.g_level.decimals
        line = layout.g_level.write(line, max(smallest, g * (1.0 + p.g_level * zg)))
    return line


def redraw_insitu_line(line, layout, p, draws):
    """An in-situ record with velocity and density redrawn within their errors."""
    _, zv, zn = draws
    for col, z, limits in ((layout.velocity, zv, INSITU_LIMITS["velocity"]),
                           (layout.density, zn, INSITU_LIMITS["density"])):
        value = col.read(line)
        if value is None or not limits[0] <= value <= limits[1]:
            continue
        new = value * (1.0 + p.insitu * z)
        smallest = 10.0 ** -col.decimals if col.kind == "F" else 1e-4 * value
        line = col.write(line, max(smallest, new))
    return line


def member_lines(lines, kind, p, rng):
    """The member copy of a file's lines (without their line ends)."""
    layout = LAYOUTS[kind]
    out = list(lines[:layout.header_lines])
    redraw = redraw_ips_line if layout.ips else redraw_insitu_line
    for line in lines[layout.header_lines:]:
        draws = (rng.random(), rng.standard_normal(), rng.standard_normal())
        new = redraw(line, layout, p, draws)
        if new is not None:
            out.append(new)
    return out


def write_member_file(source, target, kind, p, rng):
    """Writes the member copy of one file; never over an existing file."""
    with open(source, newline="") as f:
        text = f.read()
    ending = "\r\n" if "\r\n" in text else "\n"
    lines = text.split(ending)
    last_empty = lines and lines[-1] == ""
    if last_empty:
        lines = lines[:-1]
    out = member_lines(lines, kind, p, rng)
    os.makedirs(os.path.dirname(target) or ".", exist_ok=True)
    with open(target, "x", newline="") as f:
        f.write(ending.join(out) + (ending if last_empty else ""))


@dataclass
class InputFiles:
    """One kind of observation file below the data directory: kind (a key of
    LAYOUTS) and a glob pattern relative to the data directory."""
    kind: str
    pattern: str


def make_member_data(data_dir, member_dir, inputs, p, seed, member):
    """Writes the member copies of every input file of data_dir into member_dir
    (same relative paths). Returns the relative paths written."""
    written = []
    for spec in inputs:
        if spec.kind not in LAYOUTS:
            raise ValueError(f"unknown kind of input file: {spec.kind}")
        for path in sorted(glob.glob(os.path.join(data_dir, spec.pattern))):
            rel = os.path.relpath(path, data_dir)
            write_member_file(path, os.path.join(member_dir, rel), spec.kind, p,
                              file_generator(seed, member, rel))
            written.append(rel)
    return written


# ---------------------------------------------------------------- answers

def draw_answer(low, high, base, rng):
    """A value drawn uniformly from [low, high]: a whole number when the base
    answer and both ends are whole numbers, else with three decimals."""
    whole = all(isinstance(x, int) for x in (low, high)) and "." not in base
    if whole:
        return str(int(rng.integers(int(low), int(high) + 1)))
    return f"{rng.uniform(float(low), float(high)):.3f}"


def drawn_answers(base, ranges, seed, member):
    """The answers member k of seed s draws: {question: answer} for the
    questions of ranges {question: [low, high]}, given the base answers
    [(question, answer)] (answers.read_base). The draws are made in the order
    of the questions' texts, so that the same member draws the same answers
    whatever the order of the configuration."""
    listed = dict(base)
    missing = [q for q in ranges if q not in listed]
    if missing:
        raise ValueError("the base answers do not answer " + "; ".join(repr(q) for q in missing))
    rng = np.random.default_rng([int(seed), int(member), zlib.crc32(b"answers")])
    return {q: draw_answer(*ranges[q], listed[q], rng) for q in sorted(ranges)}
