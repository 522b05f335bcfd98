#!/usr/bin/env python3
"""Runs an ensemble of reconstructions end to end on this machine.

    python3 tools/ensemble.py [CONFIG] [--dir DIR] [--members N] [--jobs J]
                              [--seed S] [--rotation R] [--synth-seed S]
                              [--iterations N] [--ips-only]

CONFIG defaults to config/ensemble.yaml. DIR (default
out/ensemble-<date and time>) must not exist yet, unless it holds an
ensemble set up before: then the runs that have not been made are made and
the statistics and pictures written again into new folders. The steps:
member data and answers, the deterministic run and the member runs (each
with nice), statistics (DIR/statistics), pictures (DIR/pictures) and, for a
synthetic wind, the calibration against the truth (DIR/calibration.txt).
"""
import argparse
import datetime
import os
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "python"))

from scintomo import ensemble_runs as runs  # noqa: E402
from scintomo.calibration import band_calibration, format_calibration  # noqa: E402
from scintomo.ensemble import ensemble_statistics, series_statistics  # noqa: E402
from scintomo.ensemble_pictures import band_picture  # noqa: E402
from scintomo.series import read_insitu, read_series, read_truth  # noqa: E402

EARTH_SERIES = ("Ea_", "E3_")
IPS_ONLY = "examples/demo/demo_ips_only.txt"


def arguments():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("config", nargs="?", default=os.path.join(root, "config", "ensemble.yaml"))
    a.add_argument("--dir")
    a.add_argument("--members", type=int)
    a.add_argument("--jobs", type=int)
    a.add_argument("--seed", type=int, help="seed of the members")
    a.add_argument("--rotation", type=int, help="Carrington rotation of the synthetic wind and the run")
    a.add_argument("--synth-seed", type=int, help="seed of the synthetic observations")
    a.add_argument("--iterations", type=int, help="number of iterations of every run")
    a.add_argument("--build", default=os.path.join(root, "build"), help="build directory of the program")
    a.add_argument("--no-runs", action="store_true",
                   help="make no runs: statistics, pictures and calibration of the members finished so far")
    a.add_argument("--data", help="observations of this directory instead of the configured ones")
    a.add_argument("--ips-only", action="store_true", help=f"answers {IPS_ONLY}, no in-situ data")
    return a.parse_args()


def configure(args):
    config = runs.load_config(args.config)
    for key in ("members", "jobs", "seed"):
        if getattr(args, key) is not None:
            config[key] = getattr(args, key)
    answers = dict(config["answers"])
    if args.rotation is not None:
        answers["Carrington rotation (0 = STOP)"] = args.rotation
        if "synthetic" in config:
            config["synthetic"] = {**config["synthetic"], "rotation": args.rotation}
    if args.synth_seed is not None:
        config["synthetic"] = {**config["synthetic"], "seed": args.synth_seed}
    if args.data is not None:
        config.pop("synthetic", None)
        config["data"] = os.path.abspath(args.data)
    if args.iterations is not None:
        answers["Number of iterations?"] = args.iterations
    if args.ips_only:
        config["base_answers"] = IPS_ONLY
        config["words"] = {}
    config["answers"] = answers
    return config


def new_folder(path):
    """path, or path.2, path.3 ... when it exists: earlier results are never overwritten."""
    k, candidate = 1, path
    while os.path.exists(candidate):
        k += 1
        candidate = f"{path}.{k}"
    return candidate


def finished_member_runs(ens_dir, config):
    member_runs = [os.path.join(d, "run") for d in runs.member_dirs(ens_dir, config)]
    return [d for d in member_runs if runs.finished(d)]


def earth_pictures_and_calibration(ens_dir, config, stats_dir):
    pictures = new_folder(os.path.join(ens_dir, "pictures"))
    os.makedirs(pictures)
    data = os.path.join(ens_dir, "data")
    truth_path = os.path.join(data, "truth", "earth.txt")
    truth = read_truth(truth_path) if os.path.exists(truth_path) else None
    reference, label = truth, "truth"
    if truth is None:
        insitu = read_insitu(data)
        if insitu.size:
            reference, label = {"jd": insitu[:, 0], "density": insitu[:, 1], "velocity": insitu[:, 2]}, "in-situ data"
    lines = []
    for name in sorted(os.listdir(stats_dir)):
        if not (name.startswith(EARTH_SERIES) and name.endswith(".csv")):
            continue
        series = name[:-4]
        stats = series_statistics([read_series(os.path.join(d, series)) for d in finished_member_runs(ens_dir, config)
                                   if os.path.exists(os.path.join(d, series))], float(config["threshold"]))
        det_path = os.path.join(ens_dir, "deterministic", "run", series)
        det = read_series(det_path) if os.path.exists(det_path) else None
        out = os.path.join(pictures, f"earth_bands_{series}.png")
        band_picture(stats, out, det, reference, label, title=f"Solar wind at Earth ({series})")
        print(f"picture: {out}")
        if truth is not None:
            for quantity in ("velocity", "density"):
                lines.append(format_calibration(f"{series} {quantity}", band_calibration(stats, truth, quantity)))
    if lines:
        path = new_folder(os.path.join(ens_dir, "calibration.txt"))
        with open(path, "x") as f:
            f.write("\n".join(lines) + "\n")
        print("\n".join(lines))
        print(f"calibration: {path}")


def main():
    args = arguments()
    config = configure(args)
    ens_dir = os.path.abspath(args.dir or os.path.join(
        root, "out", "ensemble-" + datetime.datetime.now().strftime("%Y%m%d-%H%M%S")))
    if not os.path.exists(ens_dir):
        print(f"== Members: {config['members']} of seed {config['seed']} in {ens_dir}")
        runs.prepare(root, config, ens_dir, args.build)
    else:
        print(f"== Going on with the ensemble in {ens_dir}")
    failed = []
    if not args.no_runs:
        print(f"== Runs ({config['jobs']} at a time, each with nice; logs in */run/scintomo.log)")
        failed = runs.run_all(config, ens_dir, os.path.join(args.build, "scintomo"))
        for d in failed:
            print(f"run did not end successfully: {d} (see its scintomo.log)")
    stats_dir = new_folder(os.path.join(ens_dir, "statistics"))
    written = ensemble_statistics(finished_member_runs(ens_dir, config), stats_dir, float(config["threshold"]))
    print(f"== Statistics of {len(finished_member_runs(ens_dir, config))} members: {len(written)} files in {stats_dir}")
    earth_pictures_and_calibration(ens_dir, config, stats_dir)
    print(f"The ensemble is in {ens_dir}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
