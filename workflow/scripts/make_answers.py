#!/usr/bin/env python3
"""Answers of one run: a base answer file (with its .questions.txt) with the
forecast day (or rotation) and other answers replaced by question.

  make_answers.py --base BASE.txt --out answers.txt (--mjd D | --rotation N)
                  [--settings '{"Velocity spatial filter?": 10}']
                  [--ranges '{"Velocity spatial filter?": [12, 16]}' --seed S --member K]

With ranges, the answers of ensemble member K of seed S: those questions
answered with values drawn from their ranges (the same whenever it is made).
"""
import argparse
import datetime
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
from scintomo import answers  # noqa: E402
from scintomo.campaign import carrington_start_mjd  # noqa: E402
from scintomo.members import drawn_answers  # noqa: E402


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--base", required=True)
    p.add_argument("--out", required=True)
    when = p.add_mutually_exclusive_group(required=True)
    when.add_argument("--mjd", type=int)
    when.add_argument("--rotation", type=int)
    p.add_argument("--settings", default="{}", help="JSON object: question text -> answer")
    p.add_argument("--ranges", default="{}", help="JSON object: question text -> [low, high]")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--member", type=int)
    a = p.parse_args()
    settings = {q: str(v) for q, v in json.loads(a.settings).items()}
    if a.mjd is not None:
        settings[answers.FORECAST_DAY] = str(a.mjd)
        mjd = a.mjd
    else:
        settings[answers.ROTATION] = str(a.rotation)
        mjd = carrington_start_mjd(a.rotation + 0.5)
    year = (datetime.date(1858, 11, 17) + datetime.timedelta(days=int(mjd))).year
    try:
        base = answers.read_base(a.base)
        ranges = json.loads(a.ranges)
        if ranges and a.member is not None:
            settings.update(drawn_answers(base, ranges, a.seed, a.member))
        pairs = answers.compose(base, settings, year)
    except (ValueError, OSError) as e:
        sys.exit(f"make_answers: {e}")
    answers.write_answers(pairs, a.out)


if __name__ == "__main__":
    main()
