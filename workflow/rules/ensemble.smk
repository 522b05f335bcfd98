# An ensemble: for every configuration, data set and case (a forecast day
# fc-<MJD>, or the data set's rotation cr-<N>) the deterministic run
# runs/<configuration>/<data set>/<case>/ and the member runs
# runs/<configuration>/<data set>/<case>-mNNN/, all made by run_scintomo.
# Member NNN reads its own copies of the observations
# (members/<data set>/mNNN/, the values redrawn within their errors, a share
# of the lines of sight left out) and answers some questions with values
# drawn from ranges; the same member of the same seed is the same whenever it
# is made. Then per case the statistics, pictures and calibration
# (results/<configuration>/<data set>/<case>/) and over all cases the
# calibration by lead time (summary.txt).

localrules:
    ensemble_answers,
    ensemble_summary,


wildcard_constraints:
    case=r"(fc|cr)-\d+",
    member=r"\d{3}",
    run_name=r"(fc|cr)-\d+(-m\d{3})?",


rule member_data:
    """Member NNN's copies of the observation files of a data set."""
    input:
        lambda w: dataset_ready(w.dataset),
    output:
        "members/{dataset}/m{member}/complete",
    log:
        "members/{dataset}/m{member}.log",
    params:
        data=lambda w: cmp.data_dir(CFG, w.dataset),
        settings=lambda w: json.dumps({k: CFG[k] for k in ("seed", "inputs", "perturbation")}),
    shell:
        "nice -n {NICE} {PY} {SCRIPTS}/make_member_data.py --data {params.data:q}"
        " --out members/{wildcards.dataset}/m{wildcards.member} --member {wildcards.member}"
        " --settings {params.settings:q} > {log:q} 2>&1"


def answer_words(w):
    """make_answers.py words of a run: its forecast day or rotation, and for a
    member the answer ranges, the seed and its number."""
    m = ens.MEMBER_RUN.match(w.run_name)
    kind, value = (m["case"] if m else w.run_name).split("-")
    words = ["--mjd" if kind == "fc" else "--rotation", value]
    if m:
        words += ["--ranges", json.dumps(CFG["answer_ranges"]), "--seed", str(CFG["seed"]),
                  "--member", m["member"]]
    return words


rule ensemble_answers:
    """The answers of a deterministic or member run: the configuration's base
    answers with the case's forecast day or rotation, the configuration's
    settings and, for a member, its drawn answers."""
    input:
        base=lambda w: CFG["configurations"][w.config]["answers"],
    output:
        "runs/{config}/{dataset}/{run_name}/answers.txt",
    params:
        settings=lambda w: json.dumps(cmp.settings(CFG, w.config)),
        words=answer_words,
    shell:
        "{PY} {SCRIPTS}/make_answers.py --base {input.base:q} --out {output:q}"
        " --settings {params.settings:q} {params.words:q}"


CASES = ens.cases(CFG)
RUN_MARKERS = [f"{d}/complete" for c in CASES for d in [c["run_dir"]] + c["member_run_dirs"]]


def case_runs(w):
    """The markers of a case's runs; with score_completed_only only those
    of the runs that completed."""
    c = ens.find_case(CFG, w.config, w.dataset, w.case)
    markers = [f"{d}/complete" for d in [c["run_dir"]] + c["member_run_dirs"]]
    if CFG.get("score_completed_only"):
        return [m for m in markers if os.path.exists(m)]
    return markers


rule ensemble_statistics:
    """Statistics of a case's members (percentile bands of the body series,
    mean and spread of the volumes), the pictures at Earth and the
    calibration against the reference."""
    input:
        case_runs,
    output:
        directory("results/{config}/{dataset}/{case}"),
    params:
        cfg=lambda w: json.dumps({k: v for k, v in CFG.items() if k != "score_completed_only"}),
    shell:
        "nice -n {NICE} {PY} {SCRIPTS}/ensemble_statistics.py --config-json {params.cfg:q}"
        " --configuration {wildcards.config:q} --dataset {wildcards.dataset:q} --case {wildcards.case:q}"
        " --out {output:q}"


RESULTS = [f"results/{c['configuration']}/{c['dataset']}/{c['case']}" for c in CASES]


rule ensemble_summary:
    """The calibration of every case together, by configuration and lead time."""
    input:
        RESULTS,
    output:
        "summary.txt",
    shell:
        "{PY} {SCRIPTS}/ensemble_summary.py --out {output:q} {input:q}"


TARGETS = ["summary.txt"]
