#!/usr/bin/env python3
"""One resolution test: synthetic observations of a checkerboard or spike
source wind with the sight lines of the demonstration's observations,
a reconstruction with given answers, and the recovered fraction of the
pattern's contrast as a table and pictures.

    python3 tools/resolution_test.py OUT [name=value ...] [--answers FILE]
                                     [--set "QUESTION TEXT=ANSWER" ...]

name=value settings go to scintomo_synth (pattern=checker|spike, cell_lng,
cell_lat, cell_days, spike_lng, spike_lat, keep, noise_v, noise_g,
rotation, seed ...; default pattern=checker). noise=no sets both IPS noise
levels to 0. --answers is the answer file (default
examples/demo/demo_ips_only.txt, rotation 2070 replaced by rotation=);
--set changes the answer of every question whose text (in the answer file's
.questions.txt) contains QUESTION TEXT, e.g. --set "spatial filter=20".
OUT must not exist yet; it receives data/ (observations and truth), run/
(answers, log, products) and resolution/ (table.csv, summary.txt,
resolution_maps.png, resolution_time.png). Exit status 0 when the table is
written, 1 when the reconstruction wrote no volumes, 2 on bad arguments.
"""
import argparse
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "python"))

from scintomo import resolution  # noqa: E402


def answers_with_changes(answers, changes, rotation):
    """The answer lines with rotation 2070 replaced and the --set changes made."""
    with open(answers) as f:
        lines = f.read().splitlines()
    questions_file = os.path.splitext(answers)[0] + ".questions.txt"
    questions = {}
    if os.path.exists(questions_file):
        with open(questions_file) as f:
            for line in f:
                parts = line.split(None, 1)
                if len(parts) == 2 and parts[0].isdigit() and "->" in parts[1]:
                    questions[int(parts[0]) - 1] = parts[1].rsplit("->", 1)[0].strip()
    for change in changes:
        text, _, value = change.rpartition("=")
        hits = [i for i, q in questions.items() if text.lower() in q.lower()]
        if not text or not hits:
            sys.exit(f"resolution_test: no question of {answers} contains '{text}'")
        for i in hits:
            lines[i] = value
    return [str(rotation) if line.strip() == "2070" else line for line in lines]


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
    settings.setdefault("pattern", "checker")
    rotation = int(settings.get("rotation", "2070"))
    out = os.path.abspath(a.out)
    data, run, res = (os.path.join(out, d) for d in ("data", "run", "resolution"))
    os.makedirs(run)
    os.makedirs(res)

    synth = [os.path.join(a.build, "scintomo_synth"), "out=" + data] + [f"{k}={v}" for k, v in settings.items()]
    subprocess.run(synth, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(run, "answers.txt"), "w") as f:
        f.write("\n".join(answers_with_changes(a.answers, a.changes, rotation)) + "\n")
    env = dict(os.environ, DAT=data)
    with open(os.path.join(run, "answers.txt")) as stdin, open(os.path.join(run, "scintomo.log"), "w") as log:
        subprocess.run([os.path.join(a.build, "scintomo")], stdin=stdin, stdout=log, stderr=subprocess.STDOUT,
                       cwd=run, env=env)

    p, rows = resolution.measure(data, run)
    if not rows:
        print(f"resolution_test: the reconstruction wrote no volumes (see {run}/scintomo.log)", file=sys.stderr)
        return 1
    resolution.write_table(rows, os.path.join(res, "table.csv"))
    text = resolution.format_summary(p, resolution.summary(rows))
    with open(os.path.join(res, "summary.txt"), "w") as f:
        f.write(text + "\n")
    print(text)
    for path in resolution.draw(data, run, rows, res):
        print("picture:", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
