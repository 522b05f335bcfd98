"""Set-up and runs of an ensemble: the configuration, the member directories
(perturbed observations and answers), the program runs, and where their
products are.

An ensemble directory holds
    data/                      the observations (synthetic ones with truth/)
    deterministic/answers.txt  the base answers with the configured answers
    deterministic/run/         its products and scintomo.log
    members/mNNN/data/         the member's copies of the observation files
    members/mNNN/answers.txt   its answers
    members/mNNN/run/          its products and scintomo.log
    statistics/                CSV of the body series, .npz of the volumes
    pictures/
"""
import os
import subprocess
from concurrent.futures import ThreadPoolExecutor

import yaml

from .members import AnswerPlan, InputFiles, Perturbation, make_member_data, write_member_answers

DEFAULTS = {"members": 30, "seed": 1, "threshold": 500.0, "jobs": 2, "answers": {},
            "answer_ranges": {}, "words": {}, "inputs": [], "perturbation": {}}
FINISHED = "program successfully completed"


def load_config(path, overrides=None):
    """The ensemble configuration with its defaults; overrides (a dict) win."""
    with open(path) as f:
        config = {**DEFAULTS, **(yaml.safe_load(f) or {})}
    config.update(overrides or {})
    if ("data" in config) == ("synthetic" in config):
        raise ValueError(f"{path}: give either data or synthetic")
    for word in config["words"]:
        if not word.isidentifier():
            raise ValueError(f"{path}: command-line word {word!r} is not a name")
    Perturbation.from_config(config["perturbation"])
    return config


def member_name(k):
    return f"m{k:03d}"


def member_dirs(ens_dir, config):
    return [os.path.join(ens_dir, "members", member_name(k)) for k in range(1, int(config["members"]) + 1)]


def answer_plan(config):
    return AnswerPlan(fixed=dict(config["answers"]),
                      ranges={q: list(r) for q, r in config["answer_ranges"].items()})


def synthetic_data(build_dir, config, data_dir):
    """Synthetic observations and truth of the configured wind into data_dir."""
    words = [f"{k}={v}" for k, v in config["synthetic"].items()]
    subprocess.run([os.path.join(build_dir, "scintomo_synth"), f"out={data_dir}", *words],
                   check=True, stdout=subprocess.DEVNULL)


def prepare(root, config, ens_dir, build_dir=None):
    """Makes the ensemble directory: data, deterministic answers, member data
    and answers. Paths in the configuration are relative to root; the
    synthetic data come from build_dir's scintomo_synth (default root/build)."""
    os.makedirs(ens_dir, exist_ok=False)
    data_dir = os.path.join(ens_dir, "data")
    if "synthetic" in config:
        synthetic_data(build_dir or os.path.join(root, "build"), config, data_dir)
    else:
        os.symlink(os.path.abspath(config["data"]), data_dir)
    base = os.path.join(root, config["base_answers"])
    plan = answer_plan(config)
    det = os.path.join(ens_dir, "deterministic")
    os.makedirs(det)
    write_member_answers(base, os.path.join(det, "answers.txt"), AnswerPlan(fixed=plan.fixed), 0, 0)
    inputs = [InputFiles(i["kind"], i["files"]) for i in config["inputs"]]
    p = Perturbation.from_config(config["perturbation"])
    for k, d in enumerate(member_dirs(ens_dir, config), start=1):
        make_member(base, plan, inputs, p, config["seed"], k, data_dir, d)


def make_member(base_answers, plan, inputs, p, seed, k, data_dir, member_dir):
    """One member's directory: its data copies and its answers."""
    os.makedirs(member_dir)
    written = make_member_data(data_dir, os.path.join(member_dir, "data"), inputs, p, seed, k)
    if not written:
        raise ValueError(f"no input files found below {data_dir}")
    write_member_answers(base_answers, os.path.join(member_dir, "answers.txt"), plan, seed, k)


def finished(run_dir):
    """True when the run's log ends with the program's successful end."""
    log = os.path.join(run_dir, "scintomo.log")
    if not os.path.exists(log):
        return False
    with open(log, errors="replace") as f:
        tail = f.read()[-400:]
    return FINISHED in tail


def run_program(exe, answers, data_dir, run_dir, words, nice=10):
    """Runs the program in run_dir (a new directory) on answers, with $DAT the
    data directory and the command-line words ({data} replaced). Returns
    True when it ended successfully."""
    os.makedirs(run_dir)
    # Members run side by side, one thread each (the results do not depend
    # on the thread count).
    env = {"OMP_NUM_THREADS": "1", **os.environ, "DAT": os.path.abspath(data_dir)}
    args = [f"{k}={v.format(data=os.path.abspath(data_dir))}" for k, v in words.items()]
    with open(answers) as stdin, open(os.path.join(run_dir, "scintomo.log"), "x") as log:
        subprocess.run(["nice", "-n", str(nice), exe, *args], cwd=run_dir, env=env, stdin=stdin,
                       stdout=log, stderr=subprocess.STDOUT, check=False)
    return finished(run_dir)


def run_all(config, ens_dir, exe, jobs=None):
    """Runs the deterministic run and every member not run yet with the
    program exe, jobs at a time. Returns the run directories that did not end
    successfully."""
    data = os.path.join(ens_dir, "data")
    tasks = [(os.path.join(ens_dir, "deterministic", "answers.txt"), data, os.path.join(ens_dir, "deterministic", "run"))]
    for d in member_dirs(ens_dir, config):
        tasks.append((os.path.join(d, "answers.txt"), os.path.join(d, "data"), os.path.join(d, "run")))
    todo = [t for t in tasks if not os.path.exists(t[2])]
    with ThreadPoolExecutor(max_workers=int(jobs or config["jobs"])) as pool:
        list(pool.map(lambda t: run_program(exe, *t, config["words"]), todo))
    return [t[2] for t in tasks if not finished(t[2])]
