"""Answer files of a run made from a base answer file.

A base answer file ("forecast_insitu.txt") comes with its companion
("forecast_insitu.questions.txt") that names, line by line, the question each
answer replies to ("  3  Number of iterations?  ->  18"). A run's answers are
the base answers with some of them replaced, chosen by the question's text,
so that runs differ only in their answers: the forecast day, the rotation,
the filters, the powers, the iteration count. The dialog itself is never
changed: a question the base does not answer cannot be set, and a yes/no
answer cannot be turned round (it opens or closes the questions that follow
it, so every later line would answer another question).
"""
import re

FORECAST_DAY = "Modified Julian Day (0 = STOP)"
ROTATION = "Carrington rotation (0 = STOP)"

_QUESTION_LINE = re.compile(r"^\s*(\d+)\s+(.*?)\s+->\s+(.*)$")

# Body questions put only in some years (Ulysses before 2009, STEREO and
# MESSENGER from 2007), both for the parameter files and the filled files.
_ULYSSES = ("Output a Ulysses parameter file?", "Output a Ulysses parameter filled file?")
_FROM_2007 = tuple(f"Output a {b} parameter {kind}?"
                   for b in ("STEREO A", "STEREO B", "MESSENGER") for kind in ("file", "filled file"))


class AnswerError(ValueError):
    """A base answer file and its questions that do not fit, or a setting the base cannot take."""


def read_questions(path):
    """Questions of a companion file, in the order of the answers."""
    questions = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            if line.startswith("#") or not line.strip():
                continue
            m = _QUESTION_LINE.match(line.rstrip("\n"))
            if not m:
                raise AnswerError(f"{path}, line {number}: not 'N  question  ->  answer': {line.rstrip()}")
            if int(m.group(1)) != len(questions) + 1:
                raise AnswerError(f"{path}, line {number}: question {m.group(1)} out of order")
            questions.append(m.group(2).strip())
    return questions


def read_base(answers_path, questions_path=None):
    """[(question, answer)] of a base answer file and its companion."""
    if questions_path is None:
        questions_path = re.sub(r"\.txt$", "", answers_path) + ".questions.txt"
    with open(answers_path) as f:
        answers = [line.rstrip("\n") for line in f]
    questions = read_questions(questions_path)
    if len(answers) != len(questions):
        raise AnswerError(f"{answers_path} holds {len(answers)} answers, {questions_path} "
                          f"names {len(questions)} questions")
    return list(zip(questions, answers))


def _asked_in(question, year):
    if question in _ULYSSES:
        return year < 2009
    if question in _FROM_2007:
        return year >= 2007
    return True


def _turns_yes_no(base_answer, setting):
    return base_answer.strip().lower() in ("yes", "no") and str(setting).strip().lower() != base_answer.strip().lower()


def compose(base, settings, year=None):
    """Answers of one run: base [(question, answer)] with the answers of
    settings {question: answer} replaced. A setting that turns a yes/no
    answer round is refused. With the year of the reconstruction the body
    questions not put in that year are left out; a base that lacks one put in
    that year is refused. Returns [(question, answer)]."""
    known = dict(base)
    unknown = [q for q in settings if q not in known]
    if unknown:
        raise AnswerError("the base answers do not answer " + "; ".join(repr(q) for q in unknown))
    turned = [q for q in settings if _turns_yes_no(known[q], settings[q])]
    if turned:
        raise AnswerError("; ".join(f"{q!r} stays {known[q]!r}" for q in turned) +
                          ": another answer would change which questions follow it, and the later answers "
                          "would answer other questions (use a base answer file with that answer)")
    out = [(q, str(settings.get(q, a))) for q, a in base]
    if year is not None:
        out = [(q, a) for q, a in out if _asked_in(q, year)]
        if any(q == "Output an Earth parameter file?" for q, _ in out):
            lacking = [q for q in _ULYSSES + _FROM_2007 if _asked_in(q, year) and q not in known]
            if lacking:
                raise AnswerError(f"the base answers lack questions put in {year}: " + "; ".join(lacking))
    return out


def write_answers(pairs, path):
    """Writes the answers, one a line, and the companion questions file beside them."""
    with open(path, "w") as f:
        f.write("".join(a + "\n" for _, a in pairs))
    with open(re.sub(r"\.txt$", "", path) + ".questions.txt", "w") as f:
        f.write("".join(f"{k:3d}  {q}  ->  {a}\n" for k, (q, a) in enumerate(pairs, 1)))
