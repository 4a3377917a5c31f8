#!/usr/bin/python3
"""Times the structure factors of CIF files by kelo-bench lines and by Debian's cctbx (python3-cctbx, direct
summation), in the same run, and prints the ratio.

    bench/lines-vs-cctbx.py build/bin/kelo-bench WAVELENGTH DMIN CIF...

Both calculate the same unique reflections to DMIN; kelo-bench's time covers the whole pattern (reflections, structure
factors, corrections and merged lines), cctbx's only its structure factors. Each time is the best of ten; the first
calculation of each in a process of its own, where nothing is prepared yet, is timed apart.
"""

import re
import subprocess
import sys
import time

REPEATS = 10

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
    runs = []
    for _ in range(REPEATS):
        start = time.perf_counter()
        structure.structure_factors(d_min=dmin, algorithm="direct", anomalous_flag=anomalous).f_calc()
        runs.append(time.perf_counter() - start)
    return reflections, min(runs) * 1000, runs[0] * 1000


def kelo_milliseconds(bench, path, wavelength, dmin, threads):
    out = subprocess.run([bench, "lines", path, "--wavelength", str(wavelength), "--dmin", str(dmin), "--threads",
                          str(threads), "--repeat", str(REPEATS)], capture_output=True, text=True, check=True).stdout
    summary = out.strip().splitlines()[-1]
    reflections = int(re.search(r"(\d+) reflections", summary).group(1))
    milliseconds = float(re.search(r"\t([\d.]+) ms", summary).group(1))
    first = float(re.search(r"first in the process ([\d.]+) ms", summary).group(1))
    memory = re.search(r"peak memory (\d+) KB", summary).group(1)
    return reflections, milliseconds, first, memory


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--cctbx":
        print(*cctbx_milliseconds(sys.argv[2], float(sys.argv[3]), float(sys.argv[4])))
        return
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    bench, wavelength, dmin = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    print("file\tkelo reflections\tcctbx reflections\tkelo ms (all cores)\tkelo ms (1 core)\tcctbx ms\t"
          "ratio (all cores)\tratio (1 core)\tkelo first ms\tcctbx first ms\tratio (first)\tkelo peak KB")
    lowest = {}
    for path in sys.argv[4:]:
        ours, all_cores, first, memory = kelo_milliseconds(bench, path, wavelength, dmin, 0)
        _, one_core, _, _ = kelo_milliseconds(bench, path, wavelength, dmin, 1)
        theirs, reference, reference_first = subprocess_cctbx(path, wavelength, dmin)
        ratios = {"all cores": reference / all_cores, "1 core": reference / one_core,
                  "first": reference_first / first}
        for name, ratio in ratios.items():
            lowest[name] = min(lowest.get(name, ratio), ratio)
        print(f"{path}\t{ours}\t{theirs}\t{all_cores:.3f}\t{one_core:.3f}\t{reference:.3f}\t"
              f"{ratios['all cores']:.1f}\t{ratios['1 core']:.1f}\t{first:.3f}\t{reference_first:.3f}\t"
              f"{ratios['first']:.1f}\t{memory}")
    print("lowest ratio\t" + "\t".join(f"{name} {ratio:.1f}" for name, ratio in lowest.items()))


def subprocess_cctbx(path, wavelength, dmin):
    """cctbx's times in a Python process of their own, so that its first calculation is as fresh as ours."""
    out = subprocess.run([sys.executable, __file__, "--cctbx", path, str(wavelength), str(dmin)], capture_output=True,
                         text=True, check=True).stdout.split()
    return int(out[0]), float(out[1]), float(out[2])


if __name__ == "__main__":
    main()
