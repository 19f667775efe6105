"""What the benchmark scripts share: timing a program and making random microRNAs."""
import random
import subprocess
import sys


def timed(command, check=True, **kwargs):
    """Runs a command under /usr/bin/time; returns (completed process, seconds, peak KiB). A
    failure ends the script unless `check` is false."""
    run = subprocess.run(["/usr/bin/time", "-f", "%e %M", *command], capture_output=True,
                         text=True, **kwargs)
    if check and run.returncode != 0:
        sys.exit(f"{command[0]} failed:\n{run.stderr}")
    seconds, peak = run.stderr.strip().splitlines()[-1].split()
    return run, float(seconds), int(peak)


def random_fasta(path, records):
    random.seed(7)
    with open(path, "w") as out:
        for i in range(records):
            length = random.randint(18, 25)
            out.write(f">m{i}\n" + "".join(random.choice("ACGU") for _ in range(length)) + "\n")
