#!/usr/bin/env python3
"""Runs every benchmark and prints one Markdown table: the engine against Biopython, a whole
design, the command line's batch throughput (xlsx beside the xlsx library's own time for the
same cells; TSV also with --structures), its memory on long records and its suggestions for
unknown names in a large reference set, where Xvfb can give it a screen the window, the Python
module where it is built, the structure checks against Primer3, and the page in headless
Chromium where make web built it. Each row gives the peak memory of the process
measured. Usage: run_all.py BUILD_DIR"""
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from bench_support import random_fasta, timed

build = Path(sys.argv[1])
bench = Path(__file__).resolve().parent
# The distribution's Python, which has the distribution's Biopython.
system_python = "/usr/bin/python3" if Path("/usr/bin/python3").exists() else sys.executable
rows = []

# The engine's Tm against Biopython's.
run, _, peak = timed([system_python, str(bench / "tm_vs_biopython.py"),
                      str(build / "bench/loopwright_tm_texts")])
rows.append(run.stdout.strip().strip("|").split(" | ") + [f"{peak / 1024:.0f} MiB (Biopython side)"])

# A whole design into the in-memory report box.
run, _, peak = timed([str(build / "bench/loopwright_bench"), "--benchmark_format=json",
                      "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"])
results = {b["name"]: b for b in json.loads(run.stdout)["benchmarks"]}
for name, label in (("BM_CalcTm22mer_median", "CalcTm of a 22-mer"),
                    ("BM_Design22nt_median", "a whole 22-nt design (report and colours)"),
                    ("BM_CrossReactivityLet7a_median",
                     "cross-reactivity of hsa-let-7a-5p against the 2,656 human microRNAs")):
    rows.append([label, f"{results[name]['real_time']:.0f} ns", "", "median of 5 runs",
                 f"{peak / 1024:.0f} MiB"])

# The command line on large batches: JSON, TSV, and xlsx beside the xlsx library alone writing
# the same cells (its floor); records of 32,000 letters, whose designs are large, for memory;
# unknown names in a large reference set, whose suggestions must not grow with it.
with tempfile.TemporaryDirectory() as folder:
    folder = Path(folder)
    cli = str(build / "cli/loopwright-cli")
    fasta = folder / "1000000.fa"
    random_fasta(fasta, 1_000_000)
    for records, form, options in ((100_000, "json", []), (1_000_000, "tsv", []),
                                   (1_000_000, "xlsx", []),
                                   (1_000_000, "tsv", ["--structures"])):
        source = fasta
        if records < 1_000_000:
            source = folder / f"{records}.fa"
            with open(fasta) as whole, open(source, "w") as part:
                part.writelines(line for _, line in zip(range(2 * records), whole))
        output = folder / f"designs{''.join(options)}.{form}"
        command = [cli, *options, "--format", form, "--input", str(source), "-o", str(output)]
        _, seconds, peak = timed(command)
        other = f"{records / seconds:,.0f} designs/s"
        if form == "xlsx":
            # Twice each, taking turns, the better of two: other work on the two cores
            # weighs on one run more than on the other.
            floor_command = [str(build / "bench/loopwright_xlsx_floor"),
                             str(folder / "designs.tsv"), str(folder / "floor.xlsx")]
            floor = float(timed(floor_command)[0].stdout)
            seconds = min(seconds, timed(command)[1])
            floor = min(floor, float(timed(floor_command)[0].stdout))
            other = f"xlsx library alone {floor:.2f} s ({seconds / floor:.2f}x)"
        label = f"loopwright-cli {' '.join(options)}".strip()
        rows.append([f"{label}, {records:,} designs to {form}", f"{seconds:.2f} s", other,
                     f"{os.cpu_count()} cores", f"{peak / 1024:.0f} MiB"])

    long_records = folder / "long.fa"
    random.seed(5)
    with open(long_records, "w") as out:
        for i in range(4096):
            out.write(f">l{i}\n" + "".join(random.choices("ACGU", k=32_000)) + "\n")
    _, seconds, peak = timed([cli, "--format", "json", "--input", str(long_records),
                              "-o", "/dev/null"])
    rows.append(["loopwright-cli, 4,096 designs of 32,000 letters to json", f"{seconds:.2f} s",
                 "1.2 GB of output", f"{os.cpu_count()} cores", f"{peak / 1024:.0f} MiB"])

    # Every human microRNA designed with its cross-reactivity against all of them; the better
    # of two runs.
    human = Path(re.search(r"LOOPWRIGHT_DEFAULT_MIRBASE:FILEPATH=(.*)",
                           (build / "CMakeCache.txt").read_text())[1])
    if human.exists():
        human_names = folder / "human.txt"
        human_names.write_text("".join(line[1:].split()[0] + "\n" for line in open(human)
                                       if line.startswith(">")))
        command = [cli, "--mirbase", str(human), "--format", "tsv", "--input", str(human_names),
                   "-o", "/dev/null"]
        _, seconds, peak = timed(command)
        seconds = min(seconds, timed(command)[1])
        rows.append(["loopwright-cli --mirbase, all 2,656 human microRNAs with cross-reactivity",
                     f"{seconds:.2f} s", f"{seconds / 2656 * 1e6:.0f} µs per design",
                     f"{os.cpu_count()} cores, better of 2", f"{peak / 1024:.0f} MiB"])

    reference = folder / "mature.fa"
    random.seed(9)
    with open(reference, "w") as out:
        for i in range(50_000):
            out.write(f">s{i % 250}-miR-{i}-5p\n" + "".join(random.choices("ACGU", k=22)) + "\n")
    names = folder / "names.txt"
    names.write_text("".join(f"s{i % 250}-miR-{i}-3q\n" for i in range(10_000)))
    _, seconds, peak = timed([cli, "--mirbase", str(reference), "--input", str(names),
                              "-o", "/dev/null"], check=False)
    rows.append(["loopwright-cli, 10,000 unknown names in 50,000 reference names",
                 f"{seconds:.2f} s", f"{seconds / 10_000 * 1e6:.0f} µs per name with suggestions",
                 f"{os.cpu_count()} cores", f"{peak / 1024:.0f} MiB"])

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
    bare = re.search(r"\| bare Qt window, same size \| (\d+) ms \| (\d+) MiB \|", run.stdout)
    ratio = re.search(r"\| ratio \| ([\d.]+)x \| ([\d.]+)x \|", run.stdout)
    rows.append(["window on screen after launch", f"{launches[len(launches) // 2]} ms",
                 f"bare Qt window of the same size {bare[1]} ms, {bare[2]} MiB",
                 f"median of {len(launches)} launches, Xvfb; {ratio[1]}x the bare window's "
                 f"time, {ratio[2]}x its memory", f"{peak / 1024:.0f} MiB"])
    rows.append(["Design click, example microRNA", f"{clicks['ClickToColouredReport']} ms",
                 f"{clicks['ClickToPaintedReport']} ms with the repaint", "Xvfb",
                 f"{peak / 1024:.0f} MiB"])

# The Python module, where it is built.
if (build / "python/loopwright").exists():
    run, _, _ = timed([system_python, str(bench / "python_bench.py"), str(build)])
    rows += [line.strip("|").split(" | ") for line in run.stdout.strip().splitlines()]

# Hairpins and primer dimers against primer3_core and ntthal.
run = subprocess.run([system_python, str(bench / "structures_vs_primer3.py"), str(build)],
                     capture_output=True, text=True, check=True)
rows.extend(line.strip().strip("|").split(" | ") for line in run.stdout.splitlines())

# Pools of assays against ntthal on a sample of the same pairs.
run = subprocess.run([system_python, str(bench / "pool_vs_ntthal.py"), str(build)],
                     capture_output=True, text=True, check=True)
rows.extend(line.strip().strip("|").split(" | ") for line in run.stdout.splitlines())

# The page in headless Chromium beside the native command line, where make web built it.
page = bench.parent / "build-web/page"
if (page / "loopwright_web.js").exists() and shutil.which("node"):
    run = subprocess.run(["node", str(bench / "web_vs_native.js"), str(page),
                          str(build / "cli/loopwright-cli")],
                         capture_output=True, text=True, check=True)
    rows.extend(line.strip().strip("|").split(" | ") for line in run.stdout.splitlines())

print("| measure | engine | other | note | peak memory |")
print("|---|---|---|---|---|")
for row in rows:
    print("| " + " | ".join(cell.strip() for cell in row) + " |")
