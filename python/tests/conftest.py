"""Puts the repository's python/ folder first on the path, so that the tests
import the package of this checkout whether or not PYTHONPATH is set."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
