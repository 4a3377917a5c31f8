#!/usr/bin/python3
"""Times the structure factors of CIF files by kelo-bench lines and by Debian's cctbx (python3-cctbx, direct
summation), in the same run, and prints the ratio.

    bench/lines-vs-cctbx.py build/bin/kelo-bench WAVELENGTH DMIN CIF...

Both calculate the same unique reflections to DMIN; kelo-bench's time covers the whole pattern (reflections, structure
factors, corrections and merged lines), cctbx's only its structure factors. Each time is the best of three.
"""

import re
import subprocess
import sys
import time

from cctbx import miller
from iotbx import cif


def cctbx_milliseconds(path, wavelength, dmin):
    structure = list(cif.reader(file_path=path).build_crystal_structures().values())[0]
    structure.set_inelastic_form_factors(photon=wavelength, table="sasaki")
    anomalous = not structure.space_group().is_centric()
    if not anomalous:
        # With the inversion, f'' leaves every intensity's symmetry as it is: the unique set stays that of Friedel.
        for scatterer in structure.scatterers():
            scatterer.fdp = 0
    reflections = miller.build_set(structure.crystal_symmetry(), anomalous_flag=anomalous, d_min=dmin).size()
    best = float("inf")
    for _ in range(3):
        start = time.perf_counter()
        structure.structure_factors(d_min=dmin, algorithm="direct", anomalous_flag=anomalous).f_calc()
        best = min(best, time.perf_counter() - start)
    return reflections, best * 1000


def kelo_milliseconds(bench, path, wavelength, dmin, threads):
    out = subprocess.run([bench, "lines", path, "--wavelength", str(wavelength), "--dmin", str(dmin), "--threads",
                          str(threads), "--repeat", "3"], capture_output=True, text=True, check=True).stdout
    summary = out.strip().splitlines()[-1]
    reflections = int(re.search(r"(\d+) reflections", summary).group(1))
    milliseconds = float(re.search(r"([\d.]+) ms", summary).group(1))
    memory = re.search(r"peak memory (\d+) KB", summary).group(1)
    return reflections, milliseconds, memory


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    bench, wavelength, dmin = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    print("file\tkelo reflections\tcctbx reflections\tkelo ms (all cores)\tkelo ms (1 core)\tcctbx ms\t"
          "ratio (all cores)\tratio (1 core)\tkelo peak KB")
    for path in sys.argv[4:]:
        ours, all_cores, memory = kelo_milliseconds(bench, path, wavelength, dmin, 0)
        _, one_core, _ = kelo_milliseconds(bench, path, wavelength, dmin, 1)
        theirs, reference = cctbx_milliseconds(path, wavelength, dmin)
        print(f"{path}\t{ours}\t{theirs}\t{all_cores:.1f}\t{one_core:.1f}\t{reference:.1f}\t"
              f"{reference / all_cores:.1f}\t{reference / one_core:.1f}\t{memory}")


if __name__ == "__main__":
    main()
