#!/usr/bin/env python3
"""Checks that every include in src/ runs down the layers of the source tree.

The folders of src/ stand in layers, each using only those below it (the
README's "Layout" lists them in the same order). An include of a header of
another folder is allowed only when that folder stands in a lower layer;
folders of one layer stand side by side and include nothing of each other.

    python3 tools/check_layers.py [source root]

Prints every include that runs upward or sideways (file, line, the two
folders and their layers), and the README's "Layout" when it lists the
folders in another order, and exits with 1; exits with 0 when all is well.
"""
import pathlib
import re
import sys

# Lowest first; folders on one line stand side by side.
LAYERS = [
    ("messages", ["report"]),
    ("numerics", ["numerics"]),
    ("text and number conversion", ["console"]),
    ("time", ["time"]),
    ("files", ["files"]),
    ("prompts", ["prompts"]),
    ("observation store", ["observations"]),
    ("readers and kernels", ["input", "tomography"]),
    ("products", ["output"]),
    ("magnetic field", ["magnetic"]),
    ("programs", ["driver", "synth"]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = {".cpp", ".hpp", ".h", ".c", ".cc", ".inc"}


def layer_of():
    """Folder name -> (layer number, layer name)."""
    table = {}
    for number, (name, folders) in enumerate(LAYERS):
        for folder in folders:
            table[folder] = (number, name)
    return table


def faults(root):
    """Every include that runs upward, sideways or into an unknown folder."""
    layers = layer_of()
    found = []
    for folder in sorted(p for p in root.iterdir() if p.is_dir()):
        if folder.name not in layers:
            found.append(f"{folder}: folder {folder.name} stands in no layer (add it to LAYERS and the README)")
            continue
        here, here_name = layers[folder.name]
        for path in sorted(folder.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or "/" not in match.group(1):
                    continue
                target = match.group(1).split("/")[0]
                if target == folder.name or not (root / target).is_dir():
                    continue
                if target not in layers:
                    found.append(f"{path}:{number}: includes {match.group(1)}, of a folder in no layer")
                    continue
                there, there_name = layers[target]
                if there >= here:
                    way = "up" if there > here else "sideways"
                    found.append(f"{path}:{number}: includes {match.group(1)}: runs {way} from "
                                 f"{folder.name} ({here_name}, layer {here}) to {target} "
                                 f"({there_name}, layer {there})")
    return found


def readme_faults(readme):
    """The README's "Layout" must name the folders of src/ in the order of LAYERS."""
    if not readme.is_file():
        return []
    text = readme.read_text(errors="replace")
    start = text.find("## Layout")
    if start < 0:
        return [f"{readme}: no \"Layout\" section"]
    end = text.find("\n## ", start + 1)
    section = text[start:end if end >= 0 else len(text)]
    listed = []
    for name in re.findall(r"`src/([A-Za-z0-9_]+)`", section):
        if name not in listed:
            listed.append(name)
    wanted = [folder for _, folders in LAYERS for folder in folders]
    if listed != wanted:
        return [f"{readme}: \"Layout\" lists the folders as {', '.join(listed)}; "
                f"the layers stand as {', '.join(wanted)}"]
    return []


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src")
    if not root.is_dir():
        print(f"check_layers: {root} is not a directory", file=sys.stderr)
        return 2
    found = faults(root) + readme_faults(root.resolve().parent / "README.md")
    for fault in found:
        print(fault)
    if found:
        print(f"check_layers: {len(found)} fault(s) against the layers of {root}")
        return 1
    print(f"check_layers: every include of {root} runs down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
