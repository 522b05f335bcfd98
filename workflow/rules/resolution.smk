# A set of resolution tests (config/resolution.yaml): each test is one
# command of tools/resolution_test.py (generator, reconstruction, measure)
# in tests/<name>/ of the set's own directory <output>/<resolution>/, and
# table.md puts the figures of all tests side by side.
import os
import re
import shlex
import sys

REPO = os.path.abspath(os.path.join(workflow.basedir, ".."))
sys.path.insert(0, os.path.join(REPO, "python"))
from scintomo import resolution_table  # noqa: E402

PY = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


def _in_repo(path):
    return path if os.path.isabs(path) else os.path.join(REPO, path)


SET_DIR = os.path.join(_in_repo(config.get("output", "out/resolution")), str(config["resolution"]))
BUILD = _in_repo(config.get("build", "build"))
NICE = int(config.get("nice", 10))
TESTS = config["tests"]
for _name, _test in TESTS.items():
    if not isinstance(_test, dict) or set(_test) - {"settings", "set", "answers"}:
        raise ValueError(f"resolution test {_name}: give settings:, set: and answers: only")
if not os.access(os.path.join(BUILD, "scintomo"), os.X_OK):
    raise ValueError(f"the program {BUILD}/scintomo is missing: build it first (bash tools/build.sh)")
os.makedirs(SET_DIR, exist_ok=True)
workdir: SET_DIR

# What the workflow's rule all asks for: every test, then the table.
CFG = dict(config)
RUN_MARKERS = []
TARGETS = ["table.md"]

wildcard_constraints:
    test="|".join(re.escape(t) for t in TESTS),


def test_arguments(w):
    """The tool's words of one test: generator settings, answer file, answer changes."""
    test = TESTS[w.test]
    words = [f"{k}={v}" for k, v in (test.get("settings") or {}).items()]
    if test.get("answers"):
        words += ["--answers", _in_repo(test["answers"])]
    for question, answer in (test.get("set") or {}).items():
        words += ["--set", f"{question}={answer}"]
    return " ".join(shlex.quote(x) for x in words + ["--build", BUILD])


# The tool makes the test's directory itself and refuses one that exists.
rule resolution_test:
    output:
        directory("tests/{test}"),
    params:
        words=test_arguments,
    threads: 1
    shell:
        "OMP_NUM_THREADS=1 nice -n " + str(NICE) + " " + PY + " " + os.path.join(REPO, "tools", "resolution_test.py")
        + " {output} {params.words} > tests/{wildcards.test}.log 2>&1"


rule resolution_table:
    input:
        expand("tests/{test}", test=TESTS),
    output:
        "table.md",
    run:
        with open(output[0], "w") as f:
            f.write(resolution_table.set_table({t: f"tests/{t}" for t in TESTS}))
