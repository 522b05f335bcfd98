"""Where the tests find the built program, and the marks of the tests that
run it whole: skipped when it is not built, and under the sanitizer build,
where one run takes minutes."""
import os

import pytest

SOURCE = os.environ.get("SCINTOMO_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("SCINTOMO_BUILD_DIR", os.path.join(SOURCE, "build"))


def sanitized(build):
    cache = os.path.join(build, "CMakeCache.txt")
    return os.path.exists(cache) and "SCINTOMO_SANITIZE:BOOL=ON" in open(cache).read()


MARKS = [
    pytest.mark.skipif(not all(os.path.exists(os.path.join(BUILD, p)) for p in ("scintomo", "scintomo_synth")),
                       reason="the program is not built"),
    pytest.mark.skipif(sanitized(BUILD), reason="whole runs of the program are left to the plain build"),
]
