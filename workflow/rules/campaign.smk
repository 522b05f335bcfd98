# A forecast campaign: for every configuration, data set and forecast day
# the answers of one run
# (runs/<configuration>/<data set>/fc-<MJD>/answers.txt), run by run_scintomo.

localrules:
    forecast_answers,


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
