#!/usr/bin/env python3
"""Pictures of a reconstruction of the synthetic wind beside the truth.

    python3 tools/demo_pictures.py SYNTH_DIR RUN_DIR PICTURE_DIR

SYNTH_DIR holds the files of scintomo_synth (truth/, insitu/), RUN_DIR the
products of the scintomo run (Ea_/E3_ series and volume files). Writes
  earth_series.png    velocity and density at Earth: reconstruction, truth, in-situ points
  source_maps.png     velocity and density on the source surface at the map time
  ecliptic.png        velocity and density in the plane of Earth's latitude out to 3 AU
and prints what it drew from.
"""
import glob
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))
from scintomo.pictures import earth_series, ecliptic, map_time, nearest_volume, source_maps  # noqa: E402
from scintomo.netcdf import read_body_series  # noqa: E402
from scintomo.series import read_insitu, read_truth  # noqa: E402


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    synth_dir, run_dir, pic_dir = argv[1:]
    os.makedirs(pic_dir, exist_ok=True)
    truth = read_truth(os.path.join(synth_dir, "truth", "earth.txt"))
    runs = [(p, read_body_series(p)) for p in sorted(glob.glob(os.path.join(run_dir, "E[a3]_*")))
            if not p.endswith((".csv", ".part"))]
    written = []
    out = os.path.join(pic_dir, "earth_series.png")
    earth_series(truth, runs, read_insitu(synth_dir), out)
    written.append(out)
    xc = map_time(os.path.join(synth_dir, "truth", "source_map.txt"))
    vpath, vol = nearest_volume(run_dir, xc)
    print("series:", ", ".join(os.path.basename(p) for p, _ in runs) or "none")
    print("volume nearest to the map time:", vpath or "none")
    for name, draw in (("source_maps.png", source_maps), ("ecliptic.png", ecliptic)):
        out = os.path.join(pic_dir, name)
        draw(synth_dir, vol, out)
        written.append(out)
    for w in written:
        print("picture:", w)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
