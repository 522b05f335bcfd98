#!/usr/bin/env python3
"""Makes ensemble member K's copies of a data set's observation files in
DIR.partial, renamed DIR when every file was written; writes DIR/complete
last.

  make_member_data.py --data DATA --out DIR --member K
                      --settings '{"seed": 1, "inputs": [...], "perturbation": {...}}'
"""
import argparse
import json
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
from scintomo.members import InputFiles, Perturbation, make_member_data  # noqa: E402


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--data", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--member", type=int, required=True)
    p.add_argument("--settings", required=True)
    a = p.parse_args()
    settings = json.loads(a.settings)
    out = os.path.abspath(a.out)
    partial = out + ".partial"
    if os.path.exists(partial):   # left by a killed job
        shutil.rmtree(partial)
    inputs = [InputFiles(i["kind"], i["files"]) for i in settings["inputs"]]
    try:
        written = make_member_data(a.data, partial, inputs, Perturbation.from_config(settings["perturbation"]),
                                   settings["seed"], a.member)
    except (ValueError, OSError) as e:
        sys.exit(f"make_member_data: member {a.member} of {a.data}: {e}")
    if not written:
        sys.exit(f"make_member_data: no observation file of the configured inputs below {a.data}")
    if os.path.isdir(out):
        shutil.rmtree(out)   # only the empty directory of the marker, or unfinished copies
    os.rename(partial, out)
    with open(os.path.join(out, "complete"), "w") as f:
        f.write("".join(w + "\n" for w in written))
    print(f"member {a.member}: {len(written)} files in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
