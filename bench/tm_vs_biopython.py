#!/usr/bin/env python3
"""Compares the engine's CalcTm with Biopython's Tm_NN set to the same nearest-neighbour table,
entropy start, strand concentration and salt correction: every Tm text must agree, and the
time per call is compared. Usage: tm_vs_biopython.py TM_TEXTS_PROGRAM"""
import random
import subprocess
import sys
import tempfile
import timeit

from Bio.SeqUtils import MeltingTemp

# Breslauer et al. (1986) with the engine's entropy start and no other initiation or symmetry term.
TABLE = dict(MeltingTemp.DNA_NN1)
TABLE.update({"init": (0, -15.1), "init_A/T": (0, 0), "init_G/C": (0, 0), "init_oneG/C": (0, 0),
              "init_allA/T": (0, 0), "init_5T/A": (0, 0), "sym": (0, 0)})
# Biopython puts its defaults in place of an empty table; this one never matches a pair.
UNUSED = {"NN/NN": (0, 0)}


def biopython_tm(sequence):
    # dnac1 - dnac2 / 2 = 0.0625 nM gives the strand concentration term ln(6.25e-11).
    return MeltingTemp.Tm_NN(sequence, nn_table=TABLE, tmm_table=UNUSED, imm_table=UNUSED,
                             de_table=UNUSED, dnac1=0.0625, dnac2=0, Na=204.92, saltcorr=2)


def text(value):
    # One decimal, halves away from zero, as the engine writes it.
    tenths = int(abs(value) * 10 + 0.5)
    return ("-" if value < 0 and tenths else "") + f"{tenths // 10}.{tenths % 10}"


def compared_sequences():
    """5,000 random sequences of 2-40 nucleotides, the reverse primer and the stem-loop."""
    random.seed(3)
    sequences = ["".join(random.choice("ACGT") for _ in range(random.randint(2, 40)))
                 for _ in range(5000)]
    return sequences + ["AGTGCAGGGTCCGAGGTATT", "GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGAC"]


def main():
    sequences = compared_sequences()
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as listing:
        listing.write("\n".join(sequences) + "\n")
        listing.flush()
        run = subprocess.run([sys.argv[1], listing.name], capture_output=True, text=True, check=True)
    engine_texts = run.stdout.split()
    engine_ns = float(run.stderr)

    disagreements = [(s, e, text(biopython_tm(s))) for s, e in zip(sequences, engine_texts)
                     if e != text(biopython_tm(s))]
    biopython_ns = min(timeit.repeat(lambda: [biopython_tm(s) for s in sequences],
                                     number=1, repeat=3)) / len(sequences) * 1e9
    print(f"| CalcTm, {len(sequences)} sequences of 2-40 nt | {engine_ns:.0f} ns/call | "
          f"Biopython Tm_NN {biopython_ns / 1000:.1f} µs/call | {biopython_ns / engine_ns:.0f}x faster, "
          f"{len(sequences) - len(disagreements)}/{len(sequences)} Tm texts agree |")
    for sequence, engine, biopython in disagreements[:5]:
        print(f"disagreement: {sequence}: engine {engine}, Biopython {biopython}", file=sys.stderr)
    return 1 if disagreements else 0


if __name__ == "__main__":
    sys.exit(main())
