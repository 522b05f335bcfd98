#!/usr/bin/env python3
"""Makes one synthetic data set with the generator, in DIR.partial renamed DIR
when the generator ended well; writes DIR/complete last.

  make_synthetic.py --generator build/scintomo_synth --out DIR --log LOG -- name=value ...
"""
import argparse
import os
import shutil
import subprocess
import sys


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--generator", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--log", required=True)
    p.add_argument("words", nargs="*")
    a = p.parse_args()
    out = os.path.abspath(a.out)
    partial = out + ".partial"
    if os.path.exists(partial):   # left by a killed generator
        shutil.rmtree(partial)
    with open(a.log, "w") as log:
        status = subprocess.run([os.path.abspath(a.generator), f"out={partial}"] + a.words,
                                stdout=log, stderr=subprocess.STDOUT).returncode
    if status != 0:
        with open(a.log, errors="replace") as f:
            sys.stderr.write(f"generator failed for {out}: exit status {status}; log {a.log}:\n{f.read()[-2000:]}")
        return 1
    if os.path.isdir(out):
        shutil.rmtree(out)   # only the empty directory of the marker, or an unfinished set
    os.rename(partial, out)
    with open(os.path.join(out, "complete"), "w") as f:
        f.write(" ".join(a.words) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
