"""A campaign of many runs described by one YAML configuration: the data
sets (synthetic winds the generator makes, or observed data on disk), the
forecast days, the configurations (a base answer file and the answers that
differ from it) and the scoring. The workflow (workflow/Snakefile) and the
scoring tools read it through here.

Every path in the configuration is relative to the repository (or
absolute). A campaign lives in <output>/<campaign>/: data/<data set>/ (made
by the generator), runs/<configuration>/<data set>/fc-<MJD>/ (one directory
per run: its answers, log and products), scores/ (table and picture).
"""
import copy
import glob
import math
import os
import re

import yaml

NAME = re.compile(r"^[A-Za-z0-9][A-Za-z0-9_.+-]*$")
"""Campaign, configuration and data-set names: they become directory names."""


class CampaignError(ValueError):
    """A configuration that cannot describe a campaign."""


def carrington_start_mjd(rotation):
    """Modified Julian Day at which Carrington rotation N starts (mean
    rotation, within a few hours of the true start)."""
    return 2398140.2270 + 27.2752316 * rotation - 2400000.5


def _check_name(kind, name):
    if not NAME.match(str(name)):
        raise CampaignError(f"{kind} name {name!r}: use letters, digits and . _ + - only "
                            "(it becomes a directory name)")
    return str(name)


def load(path, root):
    """The configuration of a campaign in a YAML file, paths made absolute against root."""
    with open(path) as f:
        return load_dict(yaml.safe_load(f) or {}, root, path)


def load_dict(cfg, root, where="the configuration"):
    """The configuration of a campaign, paths made absolute against root."""
    cfg = copy.deepcopy(cfg)
    for key in ("campaign", "output", "program", "datasets", "configurations", "forecasts"):
        if key not in cfg:
            raise CampaignError(f"{where}: '{key}' is missing")
    _check_name("campaign", cfg["campaign"])
    for name in cfg["datasets"]:
        _check_name("data set", name)
    for name in cfg["configurations"]:
        _check_name("configuration", name)

    def absolute(p):
        return p if os.path.isabs(p) else os.path.normpath(os.path.join(root, p))

    cfg["output"] = absolute(cfg["output"])
    cfg["program"] = absolute(cfg["program"])
    if "generator" in cfg:
        cfg["generator"] = absolute(cfg["generator"])
    for c in cfg["configurations"].values():
        c["answers"] = absolute(c["answers"])
        c.setdefault("set", {})
    for d in cfg["datasets"].values():
        if "dir" in d:
            d["dir"] = absolute(d["dir"])
    cfg["directory"] = os.path.join(cfg["output"], cfg["campaign"])
    check_settings(cfg, where)
    return cfg


def check_settings(cfg, where="the configuration"):
    """Refuses, before any run, settings that a configuration's base answers
    cannot take (answers.compose: unknown questions, yes/no answers turned
    round). A base answer file that is missing is left to the workflow, which
    names it as a missing input."""
    from .answers import AnswerError, compose, read_base
    for name in cfg["configurations"]:
        base = cfg["configurations"][name]["answers"]
        if not os.path.exists(base):
            continue
        try:
            compose(read_base(base), settings(cfg, name))
        except AnswerError as e:
            raise CampaignError(f"{where}: configuration {name}: {e}") from None


def is_synthetic(cfg, dataset):
    """A data set the generator makes (it has a rotation), not one on disk (it has a dir)."""
    return "dir" not in cfg["datasets"][dataset]


def data_dir(cfg, dataset):
    d = cfg["datasets"][dataset]
    return d["dir"] if "dir" in d else os.path.join(cfg["directory"], "data", dataset)


def expand(cfg, key, dataset):
    """A data template of the configuration ("{data}/insitu/swace_????.hravg")
    for one data set."""
    return cfg["data"][key].replace("{data}", data_dir(cfg, dataset))


def first_rotation(cfg, dataset):
    """The Carrington rotation a synthetic data set starts with, in the
    generator's words: rotation=2070, a span rotations=2070-2073, or
    first=2070 (count=4)."""
    d = cfg["datasets"][dataset]
    span = str(d.get("rotations", ""))
    first = d.get("rotation", d.get("first", span.split("-")[0]))
    try:
        return int(first)
    except (TypeError, ValueError):
        raise CampaignError(f"data set {dataset}: days_from_rotation_start needs its rotation "
                            "(rotation=, rotations=FIRST-LAST or first=)") from None


def forecast_days(cfg, dataset, config=None):
    """The forecast days (MJD) of a data set: forecasts.mjd [first, last, step]
    for every data set, or forecasts.days_from_rotation_start [first, last,
    step] counted from the start of a synthetic data set's (first) rotation. A
    configuration may have forecasts of its own (a subset, for instance)."""
    f = cfg["forecasts"]
    if config is not None:
        f = cfg["configurations"][config].get("forecasts", f)
    if "mjd" in f:
        first, last, step = f["mjd"]
    else:
        start = math.floor(carrington_start_mjd(first_rotation(cfg, dataset)))
        a, b, step = f["days_from_rotation_start"]
        first, last = start + a, start + b
    return list(range(int(first), int(last) + 1, int(step)))


def runs(cfg):
    """Every run of the campaign: dicts of configuration, dataset, mjd and
    run directory (relative to the campaign directory)."""
    out = []
    for config in cfg["configurations"]:
        for dataset in cfg["datasets"]:
            for mjd in forecast_days(cfg, dataset, config):
                out.append({"configuration": config, "dataset": dataset, "mjd": mjd,
                            "run_dir": f"runs/{config}/{dataset}/fc-{mjd}"})
    return out


def settings(cfg, config):
    """Answers of a configuration that differ from its base: the campaign's
    common ones, then the configuration's own."""
    out = dict(cfg.get("common_settings") or {})
    out.update(cfg["configurations"][config]["set"])
    return out


def existing_files(template):
    """Files matching a data template ("????" for the year)."""
    return sorted(glob.glob(template.replace("????", "[0-9][0-9][0-9][0-9]")))
