#!/usr/bin/env python3
"""Runs every benchmark and prints one Markdown table: the engine against Biopython, a whole
design, the command line's batch throughput, where Xvfb can give it a screen the window, and
the structure checks against Primer3. Each row gives the peak memory of the process measured. Usage: run_all.py BUILD_DIR"""
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

build = Path(sys.argv[1])
bench = Path(__file__).resolve().parent
# The distribution's Python, which has the distribution's Biopython.
system_python = "/usr/bin/python3" if Path("/usr/bin/python3").exists() else sys.executable
rows = []


def timed(command, **kwargs):
    """Runs a command under /usr/bin/time; returns (completed process, seconds, peak KiB)."""
    run = subprocess.run(["/usr/bin/time", "-f", "%e %M", *command], capture_output=True,
                         text=True, **kwargs)
    if run.returncode != 0:
        sys.exit(f"{command[0]} failed:\n{run.stderr}")
    seconds, peak = run.stderr.strip().splitlines()[-1].split()
    return run, float(seconds), int(peak)


def random_fasta(path, records):
    random.seed(7)
    with open(path, "w") as out:
        for i in range(records):
            length = random.randint(18, 25)
            out.write(f">m{i}\n" + "".join(random.choice("ACGU") for _ in range(length)) + "\n")


# The engine's Tm against Biopython's.
run, _, peak = timed([system_python, str(bench / "tm_vs_biopython.py"),
                      str(build / "bench/loopwright_tm_texts")])
rows.append(run.stdout.strip().strip("|").split(" | ") + [f"{peak / 1024:.0f} MiB (Biopython side)"])

# A whole design into the in-memory report box.
run, _, peak = timed([str(build / "bench/loopwright_bench"), "--benchmark_format=json",
                      "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"])
results = {b["name"]: b for b in json.loads(run.stdout)["benchmarks"]}
for name, label in (("BM_CalcTm22mer_median", "CalcTm of a 22-mer"),
                    ("BM_Design22nt_median", "a whole 22-nt design (report and colours)")):
    rows.append([label, f"{results[name]['real_time']:.0f} ns", "", "median of 5 runs",
                 f"{peak / 1024:.0f} MiB"])

# The command line on large batches.
with tempfile.TemporaryDirectory() as folder:
    cli = str(build / "cli/loopwright-cli")
    for records, form in ((100_000, "json"), (1_000_000, "tsv")):
        fasta = Path(folder) / f"{records}.fa"
        random_fasta(fasta, records)
        output = Path(folder) / f"designs.{form}"
        _, seconds, peak = timed([cli, "--format", form, "--input", str(fasta), "-o", str(output)])
        rows.append([f"loopwright-cli, {records:,} designs to {form}", f"{seconds:.2f} s",
                     f"{records / seconds:,.0f} designs/s", f"{os.cpu_count()} cores",
                     f"{peak / 1024:.0f} MiB"])

# The window on a virtual 96-dpi X screen.
window = build / "ui/loopwright"
if window.exists() and shutil.which("xvfb-run"):
    run = subprocess.run([str(bench.parent / "scripts/measure-window")], capture_output=True,
                         text=True, check=True, env={**os.environ, "BUILD": str(build)})
    launches = sorted(int(ms) for ms in re.findall(r"viewable after (\d+) ms", run.stdout))
    clicks = dict(re.findall(r"DesignClickBenchmark::(\w+)\(\):\s+([\d.]+) msecs", run.stdout))
    memory = subprocess.run(
        ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -dpi 96", "/usr/bin/time", "-f", "%M",
         str(build / "tests/ui/design_click_benchmark"), "-iterations", "20"],
        capture_output=True, text=True, check=True)
    peak = int(memory.stderr.strip().splitlines()[-1])
    rows.append(["window on screen after launch", f"{launches[len(launches) // 2]} ms",
                 f"{launches[0]}-{launches[-1]} ms", f"median of {len(launches)} launches, Xvfb",
                 f"{peak / 1024:.0f} MiB"])
    rows.append(["Design click, example microRNA", f"{clicks['ClickToColouredReport']} ms",
                 f"{clicks['ClickToPaintedReport']} ms with the repaint", "Xvfb",
                 f"{peak / 1024:.0f} MiB"])

# Hairpins and primer dimers against primer3_core and ntthal.
run = subprocess.run([sys.executable, str(bench / "structures_vs_primer3.py"), str(build)],
                     capture_output=True, text=True, check=True)
rows.extend(line.strip().strip("|").split(" | ") for line in run.stdout.splitlines())

print("| measure | engine | other | note | peak memory |")
print("|---|---|---|---|---|")
for row in rows:
    print("| " + " | ".join(cell.strip() for cell in row) + " |")
