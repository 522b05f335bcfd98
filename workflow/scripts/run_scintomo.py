#!/usr/bin/env python3
"""Runs the program once in a run directory (the directory of the answers).

  run_scintomo.py --program build/scintomo --answers RUN/answers.txt
                  --log RUN/scintomo.log [--threads N] [--env NAME=VALUE ...]
                  -- [name=template ...]

The products go into RUN/products.partial/ (left over from a killed run, it
is removed first) and are renamed RUN/products/ only when the program ended
complete: exit status 1 and "program successfully completed". The marker
RUN/complete is written last. A failed run leaves its log and its partial
products, prints the end of its log and ends with status 1.
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import time

COMPLETE = "program successfully completed"


def log_tail(path, lines=12):
    try:
        with open(path, errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError:
        return ""


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--program", required=True)
    p.add_argument("--answers", required=True)
    p.add_argument("--log", required=True)
    p.add_argument("--threads", type=int, default=1)
    p.add_argument("--env", nargs="*", default=[])
    p.add_argument("words", nargs="*")
    a = p.parse_args()
    run_dir = os.path.dirname(os.path.abspath(a.answers))
    partial, products = os.path.join(run_dir, "products.partial"), os.path.join(run_dir, "products")
    marker = os.path.join(run_dir, "complete")
    for old in (partial, products):
        if os.path.exists(old):   # a run that was killed, or ended before its marker
            shutil.rmtree(old)
    os.makedirs(partial)
    env = dict(os.environ, OMP_NUM_THREADS=str(a.threads), TEMP=partial)
    for word in a.env:
        name, _, value = word.partition("=")
        env[name] = value
    start = time.time()
    with open(a.answers) as answers, open(a.log, "w") as log:
        status = subprocess.run([os.path.abspath(a.program)] + a.words, stdin=answers, stdout=log,
                                stderr=subprocess.STDOUT, cwd=partial, env=env).returncode
    cpu = resource.getrusage(resource.RUSAGE_CHILDREN)
    tail = log_tail(a.log)
    if status != 1 or COMPLETE not in tail:
        sys.stderr.write(f"run {run_dir} failed: exit status {status}; log {os.path.abspath(a.log)}; its end:\n{tail}")
        return 1
    os.rename(partial, products)
    with open(marker + ".tmp", "w") as f:
        f.write(f"exit status {status}\nwall seconds {time.time() - start:.1f}\n"
                f"processor seconds {cpu.ru_utime + cpu.ru_stime:.1f}\n")
    os.rename(marker + ".tmp", marker)
    return 0


if __name__ == "__main__":
    sys.exit(main())
