"""A run's answers made from a base answer file: answers replaced by
question, the dialog's shape kept, and bases that do not fit refused."""
import os

import pytest

from scintomo import answers, campaign

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
BASES = [os.path.join(ROOT, "config", "answers", f) for f in ("forecast_insitu.txt", "forecast_ips_only.txt")]


@pytest.mark.parametrize("base", BASES)
def test_bundled_bases_answer_the_forecast_dialog(base):
    pairs = answers.read_base(base)
    qs = [q for q, _ in pairs]
    assert pairs[0] == ("Forecast mode?", "yes")
    assert qs[1] == "Offset between local computer time and UT (hours)?"
    assert answers.FORECAST_DAY in qs and answers.ROTATION not in qs
    assert dict(pairs)["Output 3D high resolution files?"] == "no"


def test_settings_replace_answers_by_question_only():
    base = answers.read_base(BASES[0])
    out = answers.compose(base, {answers.FORECAST_DAY: "54600", "Velocity spatial filter?": "10",
                                 "Number of iterations?": 6}, year=2008)
    d = dict(out)
    assert (d[answers.FORECAST_DAY], d["Velocity spatial filter?"], d["Number of iterations?"]) == ("54600", "10", "6")
    assert d["G-level spatial filter?"] == dict(base)["G-level spatial filter?"]
    assert [q for q, _ in out] == [q for q, _ in base]


def test_body_questions_follow_the_year():
    base = answers.read_base(BASES[1])
    later = answers.compose(base, {}, year=2010)
    assert len(later) == len(base) - 2
    assert not any("Ulysses" in q for q, _ in later)
    with pytest.raises(answers.AnswerError, match="lack"):
        answers.compose([(q, a) for q, a in base if "STEREO A" not in q], {}, year=2008)


def test_yes_no_answers_are_not_turned_round(tmp_path):
    # A yes/no answer opens or closes the questions that follow it: every
    # later line would answer another question than the one it was written for.
    base = answers.read_base(BASES[0])
    same = answers.compose(base, {"Forecast mode?": "YES", "Use in-situ velocity in the 3D reconstructions?": "yes"})
    assert same[0] == ("Forecast mode?", "YES")
    with pytest.raises(answers.AnswerError, match="'Use in-situ velocity in the 3D reconstructions\\?' stays 'yes'"):
        answers.compose(base, {"Use in-situ velocity in the 3D reconstructions?": "no", "Number of iterations?": 4})
    # A campaign configuration that tries it is refused when it is read, before any run.
    config = {"campaign": "c", "output": str(tmp_path), "program": "build/scintomo", "datasets": {},
              "forecasts": {"mjd": [54600, 54600, 1]},
              "configurations": {"no-insitu": {"answers": BASES[0],
                                               "set": {"Use in-situ density in the 3D reconstructions?": "no"}}}}
    with pytest.raises(campaign.CampaignError, match="configuration no-insitu: .*stays 'yes'"):
        campaign.load_dict(config, ROOT)


def test_bases_that_do_not_fit_are_refused(tmp_path):
    base = answers.read_base(BASES[0])
    with pytest.raises(answers.AnswerError, match="do not answer 'Use in-situ velocity from"):
        answers.compose(answers.read_base(BASES[1]), {"Use in-situ velocity from: ACE_L0, ACE_L2, Wind, CELIAS": "Wind"})
    short = tmp_path / "short.txt"
    short.write_text("yes\n0\n")
    (tmp_path / "short.questions.txt").write_text("  1  Forecast mode?  ->  yes\n")
    with pytest.raises(answers.AnswerError, match="2 answers"):
        answers.read_base(str(short))
    out = tmp_path / "run" / "answers.txt"
    out.parent.mkdir()
    answers.write_answers(base, str(out))
    assert answers.read_base(str(out)) == base
