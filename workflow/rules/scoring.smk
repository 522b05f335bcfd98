# Scores of a campaign by lead time against the reference and the baselines:
# scores/lead_time.csv, scores/lead_time.txt (also printed) and
# scores/lead_time_mae.png. With --config score_completed_only=true the runs
# that have not completed (failed ones) are left out and listed instead.

SCORES = ["scores/lead_time.csv", "scores/lead_time.txt", "scores/lead_time_mae.png"]
TARGETS = SCORES


def runs_to_score(wildcards):
    if CFG.get("score_completed_only"):
        return [m for m in RUN_MARKERS if os.path.exists(m)]
    return RUN_MARKERS


rule score_campaign:
    input:
        runs=runs_to_score,
        data=[m for d in DATASETS for m in dataset_ready(d)],
    output:
        SCORES,
    params:
        cfg=lambda w: json.dumps({k: v for k, v in CFG.items() if k != "score_completed_only"}),
    shell:
        "{PY} {SCRIPTS}/score_campaign.py --config-json {params.cfg:q} --out scores"
