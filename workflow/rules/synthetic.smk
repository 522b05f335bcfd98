# Synthetic data sets of campaigns and ensembles, made by the generator.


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
