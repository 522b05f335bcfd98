"""An ensemble described by one YAML configuration (config/ensemble.yaml):
a campaign (campaign.py: data sets, configurations, forecast days or a
rotation) in which every reconstruction is made once from the data as they
are (the deterministic run) and once per member from the member's copies of
the observations and answers. The workflow (workflow/rules/ensemble.smk) and
its scripts read it through here.

An ensemble lives in <output>/<ensemble>/:
    data/<data set>/                          the observations (synthetic ones with truth/)
    members/<data set>/mNNN/                  member NNN's copies of the observation files
    runs/<configuration>/<data set>/<case>/   the deterministic run (answers, log, products/)
    runs/<configuration>/<data set>/<case>-mNNN/   member NNN's run
    results/<configuration>/<data set>/<case>/     statistics/, pictures/, calibration
    summary.txt                               the calibration of every case, by lead time
A case is a reconstruction: fc-<MJD> for a forecast day, cr-<N> for a rotation.
"""
import copy
import os
import re

from . import campaign as cmp
from .members import LAYOUTS, Perturbation

MEMBER_RUN = re.compile(r"^(?P<case>(fc|cr)-\d+)-m(?P<member>\d{3})$")
ENSEMBLE_KEYS = {"members": 30, "seed": 1, "threshold": 500.0, "answer_ranges": {}, "inputs": [],
                 "perturbation": {}}


def load(path, root):
    """The ensemble configuration of a YAML file, paths made absolute against root."""
    import yaml
    with open(path) as f:
        return load_dict(yaml.safe_load(f) or {}, root, path)


def load_dict(cfg, root, where="the configuration"):
    """The ensemble configuration with its defaults, in the campaign's shape
    (the ensemble's name as the campaign's); forecasts may be left out for
    reconstructions of the data sets' rotations."""
    cfg = copy.deepcopy(cfg)
    if "ensemble" not in cfg:
        raise cmp.CampaignError(f"{where}: 'ensemble' is missing")
    cfg["campaign"] = cfg["ensemble"]
    cfg.setdefault("forecasts", None)
    for key, value in ENSEMBLE_KEYS.items():
        cfg.setdefault(key, copy.deepcopy(value))
    cfg = cmp.load_dict(cfg, root, where)
    if int(cfg["members"]) < 1 or int(cfg["members"]) > 999:
        raise cmp.CampaignError(f"{where}: members must lie between 1 and 999, not {cfg['members']}")
    try:
        Perturbation.from_config(cfg["perturbation"])
    except (TypeError, ValueError) as e:
        raise cmp.CampaignError(f"{where}: perturbation: {e}") from None
    for spec in cfg["inputs"]:
        if spec.get("kind") not in LAYOUTS or "files" not in spec:
            raise cmp.CampaignError(f"{where}: input {spec}: needs a kind (one of {', '.join(LAYOUTS)}) and files")
    for question, span in cfg["answer_ranges"].items():
        if not (isinstance(span, list) and len(span) == 2 and span[0] <= span[1]):
            raise cmp.CampaignError(f"{where}: answer range of {question!r} is not [low, high]")
    check_ranges(cfg, where)
    if cfg["forecasts"] is None:
        for name, d in cfg["datasets"].items():
            if "rotation" not in d:
                raise cmp.CampaignError(f"{where}: data set {name}: a rotation, or forecasts, is needed")
    return cfg


def check_ranges(cfg, where):
    """Refuses, before any run, answer ranges of questions that a
    configuration's base answers do not answer, or answer yes or no."""
    from .answers import read_base
    for name, c in cfg["configurations"].items():
        if not os.path.exists(c["answers"]):
            continue        # named by the workflow as a missing input
        base = dict(read_base(c["answers"]))
        for question in cfg["answer_ranges"]:
            if question not in base:
                raise cmp.CampaignError(f"{where}: configuration {name}: the base answers do not answer {question!r}")
            if base[question].strip().lower() in ("yes", "no"):
                raise cmp.CampaignError(f"{where}: configuration {name}: {question!r} is answered "
                                        f"{base[question]!r} and cannot be drawn from a range")


def member_name(k):
    return f"m{int(k):03d}"


def cases(cfg):
    """Every reconstruction of the ensemble: dicts of configuration, dataset,
    case, mjd (forecasts) or rotation, run_dir (the deterministic run) and
    member_run_dirs, relative to the ensemble's directory."""
    out = []
    for config in cfg["configurations"]:
        for dataset in cfg["datasets"]:
            if cfg["forecasts"] is None:
                whens = [("cr", int(cfg["datasets"][dataset]["rotation"]))]
            else:
                whens = [("fc", mjd) for mjd in cmp.forecast_days(cfg, dataset, config)]
            for kind, value in whens:
                case = f"{kind}-{value}"
                run_dir = f"runs/{config}/{dataset}/{case}"
                out.append({"configuration": config, "dataset": dataset, "case": case,
                            "mjd": value if kind == "fc" else None, "rotation": value if kind == "cr" else None,
                            "run_dir": run_dir,
                            "member_run_dirs": [f"{run_dir}-{member_name(k)}"
                                                for k in range(1, int(cfg["members"]) + 1)]})
    return out


def find_case(cfg, config, dataset, case):
    for c in cases(cfg):
        if (c["configuration"], c["dataset"], c["case"]) == (config, dataset, case):
            return c
    raise cmp.CampaignError(f"no case {config}/{dataset}/{case} in the ensemble")


def member_data_dir(cfg, dataset, member):
    """The directory of member NNN's copies of a data set's observations."""
    return os.path.join(cfg["directory"], "members", dataset, member_name(member))


def reference(cfg, dataset):
    """The data set's reference at Earth ({jd, velocity, density}: the truth of
    a synthetic wind, or an in-situ record) and its label; (None, None)
    without one."""
    from .series import read_ace_level2, read_truth
    if "reference" not in cfg["data"]:
        return None, None
    path = cmp.expand(cfg, "reference", dataset)
    if cfg["data"].get("reference_format", "truth") == "truth":
        return (read_truth(path), "truth") if os.path.exists(path) else (None, None)
    record = read_ace_level2(cmp.existing_files(path))
    return (record, "in-situ data") if record["jd"].size else (None, None)
