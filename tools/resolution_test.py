#!/usr/bin/env python3
"""One resolution test: synthetic observations of a checkerboard or spike
source wind with the sight lines of the demonstration's observations,
a reconstruction with given answers, and the recovered fraction of the
pattern's contrast as a table and pictures.

    python3 tools/resolution_test.py OUT [name=value ...] [--answers FILE]
                                     [--set "QUESTION TEXT=ANSWER" ...]

name=value settings go to scintomo_synth (pattern=checker|spike, cell_lng,
cell_lat, cell_days, spike_lng, spike_lat, keep, noise_v, noise_g,
rotation, seed ...; default pattern=checker). pattern=demo keeps the
demonstration wind and measures the contrast kept at Earth and on the
source map against its truth instead. noise=no sets the noise levels to 0.
--answers is the answer file (default examples/demo/demo_ips_only.txt, with
its .questions.txt companion; its rotation replaced by rotation=); --set
changes the answer of every question whose text contains QUESTION TEXT
(case ignored), e.g. --set "spatial filter=20"; the run's log must echo
every answer changed.
OUT must not exist yet; it receives data/ (observations and truth), run/
(answers, log, products) and resolution/ (table.csv, summary.txt,
resolution_maps.png, resolution_time.png). The summary also gives what the
reconstruction's smoothing alone keeps of the pattern, applied once and as
many times as the run has passes. Exit status 0 when the table is written,
1 when the reconstruction failed or wrote no volumes, 2 on bad arguments.
"""
import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "python"))

from scintomo import answers as answer_files  # noqa: E402
from scintomo import resolution  # noqa: E402

SPATIAL = "Velocity spatial filter?"
TEMPORAL = "Velocity temporal filter?"
DAYS_PER_BIN = "Number of days to combine for velocity?"
ITERATIONS = "Number of iterations?"


def run_answers(path, changes, rotation):
    """[(question, answer)] of the base answer file with the rotation and the
    --set changes made, and the list of questions changed."""
    pairs = answer_files.read_base(path)
    settings = {answer_files.ROTATION: str(rotation)}
    for change in changes:
        text, _, value = change.rpartition("=")
        hits = [q for q, _ in pairs if text and text.lower() in q.lower()]
        if not hits:
            sys.exit(f"resolution_test: no question of {path} contains '{text}'")
        settings.update({q: value.strip() for q in hits})
    return answer_files.compose(pairs, settings), [q for q in settings if q != answer_files.ROTATION]


def unechoed(log_path, pairs, changed):
    """The changed questions whose answer the run's log does not echo
    ("question  < default > answer")."""
    text = open(log_path, errors="replace").read()
    answer = dict(pairs)
    return [q for q in changed
            if not re.search(re.escape(q) + r"\s*<[^>\n]*>\s*" + re.escape(answer[q]) + r"\s*$", text, re.M)]


def passes_run(log_path):
    """The number of passes the log reports ("pass 1 of N")."""
    found = re.findall(r"\(pass \d+ of (\d+)\)", open(log_path, errors="replace").read())
    return int(found[-1]) if found else 0


def pattern_report(data, run, res, pairs, build, passes):
    p, rows = resolution.measure(data, run)
    if not rows:
        return None
    resolution.write_table(rows, os.path.join(res, "table.csv"))
    answer = dict(pairs)
    days = float(answer.get(DAYS_PER_BIN, "1"))
    jds = sorted({r[0] for r in rows})
    jds = [jds[0] + days * k for k in range(int((jds[-1] - jds[0]) / days) + 1)]
    smoother = os.path.join(build, "scintomo_smooth_maps")
    alone = {}
    if p["kind"] == "checker" and p["dv"] > 0 and os.path.exists(smoother):
        for count in (1, passes):
            alone[count] = resolution.filters_alone(p, jds, float(answer[SPATIAL]), float(answer[TEMPORAL]) / days,
                                                    count, smoother)
    text = resolution.format_summary(p, resolution.summary(rows), alone)
    for path in resolution.draw(data, run, rows, res):
        text += "\npicture: " + path
    return text


def demo_report(data, run, rotation):
    earth = resolution.contrast_at_earth(os.path.join(data, "truth", "earth.txt"), os.path.join(run, f"Ea_{rotation}.000"))
    lines = ["demonstration wind: contrast kept (slope of the reconstruction on the truth) and r",
             f"  Earth, hourly velocity: slope {earth['slope']:.2f}  std ratio {earth['std_ratio']:.2f}  "
             f"r {earth['r']:.2f}  MAE {earth['mae']:.0f} km/s  ({earth['n']} hours)"]
    for band in ((-10.0, 10.0), (-60.0, 60.0)):
        m = resolution.contrast_on_map(data, run, band)
        lines.append(f"  source map {band[0]:+.0f} to {band[1]:+.0f} deg: slope {m['slope']:.2f}  r {m['r']:.2f}")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("out")
    ap.add_argument("settings", nargs="*", help="name=value settings of scintomo_synth")
    ap.add_argument("--answers", default=os.path.join(ROOT, "examples", "demo", "demo_ips_only.txt"))
    ap.add_argument("--set", action="append", default=[], dest="changes")
    ap.add_argument("--build", default=os.environ.get("SCINTOMO_BUILD_DIR", os.path.join(ROOT, "build")))
    a = ap.parse_args()
    if os.path.exists(a.out):
        sys.exit(f"resolution_test: {a.out} exists already")
    settings = dict(s.split("=", 1) for s in a.settings if "=" in s)
    if len(settings) != len(a.settings):
        sys.exit("resolution_test: settings are name=value")
    if settings.pop("noise", "yes") == "no":
        settings.update(noise_v="0", noise_g="0", noise_insitu="0")
    if settings.setdefault("pattern", "checker") == "demo":
        del settings["pattern"]
        demo = True
    else:
        demo = False
    rotation = int(settings.get("rotation", "2070"))
    try:
        pairs, changed = run_answers(a.answers, a.changes, rotation)
    except (OSError, answer_files.AnswerError) as e:
        sys.exit(f"resolution_test: {e}")
    out = os.path.abspath(a.out)
    data, run, res = (os.path.join(out, d) for d in ("data", "run", "resolution"))
    os.makedirs(run)
    os.makedirs(res)

    synth = [os.path.join(a.build, "scintomo_synth"), "out=" + data] + [f"{k}={v}" for k, v in settings.items()]
    subprocess.run(synth, check=True, stdout=subprocess.DEVNULL)
    answer_files.write_answers(pairs, os.path.join(run, "answers.txt"))
    log_path = os.path.join(run, "scintomo.log")
    env = dict(os.environ, DAT=data)
    with open(os.path.join(run, "answers.txt")) as stdin, open(log_path, "w") as log:
        done = subprocess.run([os.path.join(a.build, "scintomo")], stdin=stdin, stdout=log,
                              stderr=subprocess.STDOUT, cwd=run, env=env)
    if done.returncode != 1:
        print(f"resolution_test: the reconstruction stopped with status {done.returncode} (see {log_path})",
              file=sys.stderr)
        return 1
    missing = unechoed(log_path, pairs, changed)
    if missing:
        print(f"resolution_test: {log_path} does not echo the answers to: " + "; ".join(missing), file=sys.stderr)
        return 1

    text = demo_report(data, run, rotation) if demo else pattern_report(data, run, res, pairs, a.build, passes_run(log_path))
    if text is None:
        print(f"resolution_test: the reconstruction wrote no volumes (see {log_path})", file=sys.stderr)
        return 1
    text = f"passes: {passes_run(log_path)}; answers changed: " + (
        "; ".join(f"{q} {dict(pairs)[q]}" for q in changed) or "none") + "\n" + text
    with open(os.path.join(res, "summary.txt"), "w") as f:
        f.write(text + "\n")
    print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
