# A forecast campaign: synthetic data sets from the generator, and for every
# configuration, data set and forecast day the answers of one run
# (runs/<configuration>/<data set>/fc-<MJD>/answers.txt), run by run_scintomo.

localrules:
    forecast_answers,


wildcard_constraints:
    config=_choice(CONFIGURATIONS),


rule synthetic_data:
    """The generator's observations and truth of one synthetic wind, written
    into data/<data set>.partial/ and renamed when the generator ended well."""
    input:
        generator=CFG.get("generator", "GENERATOR-NOT-CONFIGURED"),
    output:
        "data/{dataset}/complete",
    log:
        "data/{dataset}.log",
    params:
        words=lambda w: [f"{k}={v}" for k, v in {**(CFG.get("generator_settings") or {}),
                                                  **CFG["datasets"][w.dataset]}.items()],
    shell:
        "nice -n {NICE} {PY} {SCRIPTS}/make_synthetic.py --generator {input.generator:q}"
        " --out data/{wildcards.dataset} --log {log:q} -- {params.words:q}"


rule forecast_answers:
    """The answers of one forecast run: the configuration's base answers with
    the forecast day and the configuration's settings."""
    input:
        base=lambda w: CFG["configurations"][w.config]["answers"],
    output:
        "runs/{config}/{dataset}/fc-{mjd}/answers.txt",
    params:
        settings=lambda w: json.dumps(cmp.settings(CFG, w.config)),
    shell:
        "{PY} {SCRIPTS}/make_answers.py --base {input.base:q} --out {output:q}"
        " --mjd {wildcards.mjd} --settings {params.settings:q}"


RUNS = cmp.runs(CFG)
RUN_MARKERS = [f"{r['run_dir']}/complete" for r in RUNS]
