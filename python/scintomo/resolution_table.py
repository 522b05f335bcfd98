"""The figures of a set of resolution tests side by side.

Each test directory is what tools/resolution_test.py writes; its
resolution/summary.txt holds the answers changed, then either the
pattern's band table (latitude band, time steps, velocity fraction and r,
density fraction and r, and what the smoothing alone keeps after one pass
and after all of them) or, for the demonstration wind, the contrast kept at
Earth and on the source map. The set's table has one line per test.
"""
import os
import re

_BAND = re.compile(r"^\s*([+-]\s*\d+) to\s+([+-]\s*\d+)\s+(\d+)\s+(.*)$")
_EARTH = re.compile(r"slope (\S+)\s+std ratio (\S+)\s+r (\S+)\s+MAE (\S+) km/s")
_MAP = re.compile(r"source map (\S+) to (\S+) deg: slope (\S+)\s+r (\S+)")


def read_summary(path):
    """{'changed': text, 'title': text, 'bands': {(lo, hi): [numbers]}, 'earth': [...], 'maps': {...}}."""
    out = {"changed": "", "title": "", "bands": {}, "earth": None, "maps": {}}
    with open(path) as f:
        for line in f:
            if line.startswith("passes:"):
                out["changed"] = line.split("answers changed:", 1)[-1].strip()
            elif "recovered fraction" in line or line.startswith("demonstration wind"):
                out["title"] = line.split(":", 1)[0].strip()
            elif (m := _BAND.match(line)):
                band = (float(m[1].replace(" ", "")), float(m[2].replace(" ", "")))
                out["bands"][band] = [float(x) for x in m[4].split()]
            elif (m := _EARTH.search(line)):
                out["earth"] = [float(x) for x in m.groups()]
            elif (m := _MAP.search(line)):
                out["maps"][(float(m[1]), float(m[2]))] = [float(x) for x in m.groups()[2:]]
    return out


def _f(x):
    return "–" if x is None or x != x else f"{x:.2f}"


def pattern_lines(tests):
    """Markdown table of the pattern tests: {name: summary}."""
    head = ("| test | pattern | answers changed | V fraction 60S-60N | 60S-30S | 30S-0 | 0-30N | 30N-60N | V r | "
            "N fraction | N r | smoothing alone: 1 pass | all passes |")
    lines = [head, "|" + "---|" * (head.count("|") - 1)]
    for name, s in tests.items():
        b = s["bands"]
        whole = b.get((-60.0, 60.0))
        if whole is None:
            continue
        # Each band: velocity fraction and r, density fraction and r, then
        # the smoothing alone after one pass and after all (when measured).
        bands = [b.get(k, [None])[0] for k in ((-60.0, -30.0), (-30.0, 0.0), (0.0, 30.0), (30.0, 60.0))]
        alone = whole[4:6] + [None] * (2 - len(whole[4:6]))
        lines.append(f"| {name} | {s['title']} | {s['changed'] or 'none'} | {_f(whole[0])} | "
                     + " | ".join(_f(x) for x in bands)
                     + f" | {_f(whole[1])} | {_f(whole[2])} | {_f(whole[3])} | {_f(alone[0])} | {_f(alone[1])} |")
    return lines


def demo_lines(tests):
    """Markdown table of the demonstration-wind tests."""
    lines = ["| test | answers changed | Earth: slope | std ratio | r | MAE (km/s) | map 10S-10N: slope | r | "
             "map 60S-60N: slope | r |", "|---|---|---|---|---|---|---|---|---|---|"]
    for name, s in tests.items():
        if s["earth"] is None:
            continue
        e = s["earth"]
        eq = s["maps"].get((-10.0, 10.0), [None, None])
        wide = s["maps"].get((-60.0, 60.0), [None, None])
        lines.append(f"| {name} | {s['changed'] or 'none'} | {_f(e[0])} | {_f(e[1])} | {_f(e[2])} | {e[3]:.0f} | "
                     f"{_f(eq[0])} | {_f(eq[1])} | {_f(wide[0])} | {_f(wide[1])} |")
    return lines


def set_table(test_dirs):
    """The markdown text of a set of test directories {name: directory}."""
    tests = {}
    for name, d in test_dirs.items():
        path = os.path.join(d, "resolution", "summary.txt")
        if os.path.exists(path):
            tests[name] = read_summary(path)
    parts = []
    if any(s["bands"] for s in tests.values()):
        parts += ["Recovered fraction of the pattern's velocity contrast (median over the time steps)", ""]
        parts += pattern_lines(tests) + [""]
    if any(s["earth"] for s in tests.values()):
        parts += ["Contrast kept of the demonstration wind", ""] + demo_lines(tests) + [""]
    return "\n".join(parts)
