#!/usr/bin/python3
"""Times whole processes that read one X-Y file, by kelo-bench read, by a batch run of kelo6 and by xylib's xyconv
(Debian's libxy-bin), in turn in the same run, and prints the medians and the ratios.

    bench/start-vs-xyconv.py build/bin FILE.xy [RUNS]

kelo6 runs as "kelo6 FILE /s /m=1 /yes" in a profile of its own, where macro 1 finds the peaks and files their report,
and with no display, as a batch run that nobody watches.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time


def seconds(command, env=None):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=False)
    return time.perf_counter() - start


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    folder, path = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 21
    with tempfile.TemporaryDirectory() as scratch:
        profile = dict(os.environ, XDG_DATA_HOME=scratch, XDG_CONFIG_HOME=scratch)
        for display in ("DISPLAY", "WAYLAND_DISPLAY"):
            profile.pop(display, None)
        os.makedirs(os.path.join(scratch, "QLV Kelo 6"))
        with open(os.path.join(scratch, "QLV Kelo 6", "kelo6.m01"), "w", encoding="ascii") as macro:
            macro.write("[MACRO] Peaks\n[DELAY] 0, 1, 0, 0\n[10040] Current Settings\n[10044] *.PID\n[END]\n")
        commands = {"xyconv": (["xyconv", path, os.path.join(scratch, "out.txt")], None),
                    "kelo-bench read": ([os.path.join(folder, "kelo-bench"), "read", path], None),
                    "kelo6 /s /m=1": ([os.path.join(folder, "kelo6"), path, "/s", "/m=1", "/yes"], profile)}
        times = {name: [] for name in commands}
        for _ in range(runs + 1):  # the first round only warms the caches
            for name, (command, env) in commands.items():
                times[name].append(seconds(command, env))
    peer = statistics.median(times["xyconv"][1:])
    print("process\tmedian ms\tmin ms\tmax ms\tmedian / xyconv's")
    for name, measured in times.items():
        counted = measured[1:]
        median = statistics.median(counted)
        print(f"{name}\t{1000 * median:.1f}\t{1000 * min(counted):.1f}\t{1000 * max(counted):.1f}\t{median / peer:.2f}")


if __name__ == "__main__":
    main()
