# What every campaign workflow shares: the configuration, the campaign's own
# directory, the data sets and the rule that runs the program in a run
# directory. Other rule files (ensemble.smk, resolution.smk) reuse
# run_scintomo: they make runs/<their configuration>/<data set>/<run>/answers.txt
# and ask for runs/<...>/<run>/complete. A run named <case>-mNNN is member NNN
# of an ensemble: it reads the member's copies of the observations
# (members/<data set>/mNNN/) instead of the data set's.
import json
import os
import re
import sys

REPO = os.path.abspath(os.path.join(workflow.basedir, ".."))
sys.path.insert(0, os.path.join(REPO, "python"))
from scintomo import campaign as cmp  # noqa: E402
from scintomo import ensemble_runs as ens  # noqa: E402

PY = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
SCRIPTS = os.path.join(REPO, "workflow", "scripts")

if not config:
    raise cmp.CampaignError("no configuration: give --configfile config/campaign.yaml")
# An ensemble's configuration names the ensemble instead of a campaign.
ENSEMBLE = "ensemble" in config
CFG = (ens.load_dict if ENSEMBLE else cmp.load_dict)(dict(config), REPO)
CAMPAIGN_DIR = CFG["directory"]
os.makedirs(CAMPAIGN_DIR, exist_ok=True)
# Every path below is relative to the campaign's own directory; Snakemake
# keeps its lock and records there, so two campaigns never share them.
workdir: CAMPAIGN_DIR

if not os.access(CFG["program"], os.X_OK):
    raise cmp.CampaignError(f"the program {CFG['program']} is missing: build it first (bash tools/build.sh)")

# Runs start with nice -n NICE; not a parameter of the runs, so that a new
# value re-runs nothing.
NICE = int(CFG.get("nice", 10))
DATASETS = list(CFG["datasets"])
CONFIGURATIONS = list(CFG["configurations"])


def _choice(names):
    return "|".join(re.escape(n) for n in names)


wildcard_constraints:
    dataset=_choice(DATASETS),
    config=_choice(CONFIGURATIONS),
    mjd=r"\d+",


def dataset_ready(dataset):
    """The files a run of the data set needs: the generator's marker for a
    synthetic data set, the in-situ files themselves for data on disk (a
    missing one stops the campaign before any run, naming it)."""
    if cmp.is_synthetic(CFG, dataset):
        return [f"data/{dataset}/complete"]
    files = []
    for key in ("observed", "reference"):
        if key in CFG["data"]:
            template = cmp.expand(CFG, key, dataset)
            found = cmp.existing_files(template)
            files += found if found else [template]
    return files


def member_of(run_name):
    """The member number of an ensemble member's run, None for any other run."""
    m = ens.MEMBER_RUN.match(run_name)
    return int(m["member"]) if m else None


def run_data_dir(w):
    member = member_of(w.run_name)
    return cmp.data_dir(CFG, w.dataset) if member is None else ens.member_data_dir(CFG, w.dataset, member)


def run_data_ready(w):
    """dataset_ready, and for an ensemble member the marker of its copies."""
    member = member_of(w.run_name)
    mine = [] if member is None else [f"members/{w.dataset}/{ens.member_name(member)}/complete"]
    return dataset_ready(w.dataset) + mine


def run_environment(w):
    """NAME=VALUE words of the environment of a run: the data root $DAT."""
    return [f"DAT={CFG['data']['DAT'].replace('{data}', run_data_dir(w))}"]


def run_words(w):
    """Command-line words of a run: the data templates (name=template)."""
    return [word.replace("{data}", run_data_dir(w)) for word in CFG["data"].get("words", [])]


rule run_scintomo:
    """One program run in its own directory: answers.txt on standard input,
    scintomo.log kept, products written into products.partial/ and renamed
    products/ only when the program ended complete (exit status 1); the
    marker 'complete' comes last, so that a killed or failed run is made
    again at the next start."""
    input:
        answers="runs/{config}/{dataset}/{run_name}/answers.txt",
        data=run_data_ready,
    output:
        "runs/{config}/{dataset}/{run_name}/complete",
    log:
        "runs/{config}/{dataset}/{run_name}/scintomo.log",
    threads: int(CFG.get("threads_per_run", 1))
    resources:
        mem_mb=int(CFG.get("mem_mb_per_run", 1500)),
        runtime=int(CFG.get("minutes_per_run", 30)),
    params:
        env=run_environment,
        words=run_words,
        program=CFG["program"],
    shell:
        "nice -n {NICE} {PY} {SCRIPTS}/run_scintomo.py --program {params.program:q}"
        " --answers {input.answers:q} --log {log:q} --threads {threads}"
        " --env {params.env:q} -- {params.words:q}"
