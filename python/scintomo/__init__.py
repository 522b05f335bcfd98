"""scintomo's Python package: readers of the products (volumes, body series,
truth and in-situ files), scores against a reference, and pictures. Every
tool, workflow script and test around the program imports it from here
(put the repository's python/ folder on sys.path or PYTHONPATH)."""
