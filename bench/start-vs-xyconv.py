#!/usr/bin/python3
"""Times whole processes that read one X-Y file, by kelo-bench read (and a batch run of kelo6 with a task macro, if
given) and by xylib's xyconv (Debian's libxy-bin), in turn in the same run, and prints the medians and the ratios.

    bench/start-vs-xyconv.py build/bin FILE.xy [MACRO-NUMBER] [RUNS]

kelo6 runs as "kelo6 FILE /s /m=N /yes" in a profile of its own, where macro N must exist; without a number, only
kelo-bench is timed.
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
    macro = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] != "-" else None
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 21
    with tempfile.TemporaryDirectory() as scratch:
        profile = dict(os.environ, XDG_DATA_HOME=scratch, XDG_CONFIG_HOME=scratch)
        commands = {"xyconv": (["xyconv", path, os.path.join(scratch, "out.txt")], None),
                    "kelo-bench read": ([os.path.join(folder, "kelo-bench"), "read", path], None)}
        if macro:
            commands["kelo6 /s /m=" + macro] = ([os.path.join(folder, "kelo6"), path, "/s", "/m=" + macro, "/yes"],
                                                profile)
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
