"""Reruns every generator in this folder into a temporary folder and compares what it writes
with the committed files under assets/, so a hand edit of generated JSON, or a generator
change that was not rerun, is caught. Exits 1 and names each file that differs."""

import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(os.path.dirname(os.path.dirname(HERE)), "assets")
NOT_GENERATORS = {"scene.py", "models.py", os.path.basename(__file__)}


def generators():
    return sorted(f for f in os.listdir(HERE) if f.endswith(".py") and f not in NOT_GENERATORS)


def main():
    failures = []
    checked = 0
    for gen in generators():
        with tempfile.TemporaryDirectory() as out:
            env = dict(os.environ, HAULWAY_SCENEGEN_OUT=out)
            run = subprocess.run([sys.executable, os.path.join(HERE, gen)], env=env,
                                 capture_output=True, text=True)
            if run.returncode != 0:
                failures.append(f"{gen}: exited {run.returncode}: {run.stderr.strip()[-400:]}")
                continue
            written = [os.path.relpath(os.path.join(d, f), out)
                       for d, _, files in os.walk(out) for f in files]
            if not written:
                failures.append(f"{gen}: wrote nothing through scene.write_scene")
            for rel in sorted(written):
                checked += 1
                committed = os.path.join(ASSETS, rel)
                if not os.path.exists(committed):
                    failures.append(f"{gen}: assets/{rel} is generated but not committed")
                elif not filecmp.cmp(os.path.join(out, rel), committed, shallow=False):
                    failures.append(f"{gen}: assets/{rel} differs from what the generator writes "
                                    f"(rerun python3 tools/scenegen/{gen})")
    for f in failures:
        print(f"scenegen: {f}")
    print(f"scenegen: {checked} generated files checked, {len(failures)} faults")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
