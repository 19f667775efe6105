#!/usr/bin/env python3
"""`loopwright-cli pool` end to end: planted conflicts found by the right check and split into
different pools, the same assignment in every format, and malformed pools as clear errors.
Usage: pool_command.py LOOPWRIGHT_CLI"""
import csv
import io
import json
import subprocess
import sys
import tempfile
from pathlib import Path

import openpyxl

CLI = sys.argv[1]
# Two forward primers ending GACCGGCGCC and GGCGCCGGUC pair at their 3' ends; the RT primers of
# the next two have the complementary tails CGCGGC and GCCGCG.
PLANTED = {
    "fwd-a": "UAUUAUAUUAAUUGACCGGCGCCAUAUUA",
    "fwd-b": "UUAAUAUAUUAUAGGCGCCGGUCUAUAAU",
    "rt-a": "AUUAUUUAAUAUAUAAUUAGCCGCG",
    "rt-b": "UAAUUAUAUUUAUAUUAUACGCGGC",
    "plain-1": "UAGCUUAUCAGACUGAUGUUGA",
    "plain-2": "UGAGGUAGUAGGUUGUAUAGUU",
}
FASTA = "".join(f">{name}\n{seq}\n" for name, seq in PLANTED.items())


def run(*arguments, stdin=FASTA):
    return subprocess.run([CLI, "pool", *arguments], input=stdin, capture_output=True,
                          text=True)


def check_planted_pairs_and_pools():
    result = run("--preamp", "--max-pool-size", "3", "-f", "json", "-i", "-")
    assert result.returncode == 0, result.stderr
    records = [json.loads(line) for line in result.stdout.splitlines()]
    pairs = [r for r in records if "check" in r]
    pools = {r["name"]: r["pool"] for r in records if "pool" in r}
    warned = {(p["first"], p["second"], p["check"]) for p in pairs if p["warns"]}
    assert ("fwd-a", "fwd-b", "forwardForward") in warned, warned
    assert ("rt-a", "rt-b", "rtRt") in warned, warned
    for pair in pairs:
        assert set(pair) == {"first", "second", "check", "tm", "dG", "fraction", "celsius",
                             "extendable", "warns", "reason", "pairs"}, pair
        assert pair["extendable"] and (pair["warns"] == bool(pair["reason"])), pair
    assert pools["fwd-a"] != pools["fwd-b"] and pools["rt-a"] != pools["rt-b"], pools
    assert max(pools.values()) == 2 and sorted(pools) == sorted(PLANTED), pools

    # The same assignment in every format.
    tsv = run("--preamp", "--max-pool-size", "3", "-f", "tsv", "-i", "-").stdout
    table = tsv.split("\n\n")[1]
    assert {row["name"]: int(row["pool"]) for row in
            csv.DictReader(io.StringIO(table), delimiter="\t")} == pools, table
    comma = run("--preamp", "--max-pool-size", "3", "-f", "csv", "-i", "-").stdout
    table = comma.split("\n\n")[1]  # text mode reads CR LF as LF
    assert {row["name"]: int(row["pool"]) for row in csv.DictReader(io.StringIO(table))} == pools
    report = run("--preamp", "--max-pool-size", "3", "-i", "-").stdout
    listed = {}
    for line in report.split("Pools:\n")[1].splitlines():
        number, names = line.split(":")
        listed.update({name: int(number) for name in names.split()})
    assert listed == pools, report
    with tempfile.TemporaryDirectory() as folder:
        book_path = Path(folder) / "pool.xlsx"
        made = run("--preamp", "--max-pool-size", "3", "-f", "xlsx", "-o", str(book_path), "-i", "-")
        assert made.returncode == 0, made.stderr
        book = openpyxl.load_workbook(book_path)
        assert book.sheetnames == ["designs", "pairs", "matrix", "pools"], book.sheetnames
        assert {r[0]: r[1] for r in book["pools"].iter_rows(min_row=2, values_only=True)} == pools
        matrix = book["matrix"]
        labels = [c.value for c in matrix[1][1:]]
        assert labels == list(PLANTED) and len(list(matrix.conditional_formatting)) == 1
        # The matrix holds the highest Tm of each two assays' pairs, the same both ways.
        a, b = labels.index("fwd-a") + 2, labels.index("fwd-b") + 2
        worst = max(p["tm"] for p in pairs if {p["first"], p["second"]} == {"fwd-a", "fwd-b"})
        assert matrix.cell(a, b).value == matrix.cell(b, a).value >= worst - 0.01
        sheet_pairs = list(book["pairs"].iter_rows(min_row=2, values_only=True))
        assert len(sheet_pairs) == len(pairs) and all(isinstance(r[3], float) or isinstance(r[3], int)
                                                      for r in sheet_pairs)
    # Without --preamp the forward primers never meet.
    plain = run("-f", "json", "-i", "-").stdout
    assert "forwardForward" not in plain and "rtRt" in plain


def check_malformed_pools():
    one = run("UAGCUUAUCAGACUGAUGUUGA", stdin="")
    assert one.returncode == 1 and "at least two assays" in one.stderr, one.stderr
    twice = run("-f", "json", "-i", "-",
                stdin=">same\nUAGCUUAUCAGACUGAUGUUGA\n>same\nUGAGGUAGUAGGUUGUAUAGUU\n")
    assert twice.returncode == 0 and "same: more than one assay has this name" in twice.stderr
    bad = run("-f", "json", "-i", "-",
              stdin=">x\nUAGCUUAUCAGACUGAUGUUGA\n>broken\nUAGCXUAUCA\n>y\nUGAGGUAGUAGGUUGUAUAGUU\n")
    assert bad.returncode == 1 and "broken" in bad.stderr, bad.stderr
    assert "invalid character" in bad.stderr, bad.stderr
    size = run("--max-pool-size", "0", "-i", "-")
    assert size.returncode == 2 and "--max-pool-size" in size.stderr, size.stderr


def check_inputs_read_as_the_design_command_reads_them():
    # A GB18030 CSV as Excel on a Chinese Windows saves it, and the same records as the design
    # command's own xlsx table: the pool of each is the FASTA's, Chinese names kept.
    named = {f"样本-{name}": sequence for name, sequence in PLANTED.items()}
    fasta = "".join(f">{name}\n{sequence}\n" for name, sequence in named.items())
    expected = json_records(run("-f", "json", "-i", "-", stdin=fasta))
    assert any(record.get("first") == "样本-rt-a" for record in expected), expected
    with tempfile.TemporaryDirectory() as folder:
        table = Path(folder) / "样本.csv"
        table.write_bytes(("name,sequence\n" + "".join(f"{n},{s}\n" for n, s in named.items()))
                          .encode("gb18030"))
        workbook = Path(folder) / "designs.xlsx"
        made = subprocess.run([CLI, "-i", "-", "-o", str(workbook)], input=fasta,
                              capture_output=True, text=True)
        assert made.returncode == 0, made.stderr
        for given in (["-i", str(table)], ["-i", str(table), "--encoding", "gb18030"],
                      ["-i", str(workbook)], ["-i", str(workbook), "--input-format", "xlsx"]):
            assert json_records(run("-f", "json", *given, stdin="")) == expected, given
        wrong = run("-i", str(table), "--encoding", "latin-9", stdin="")
        assert wrong.returncode == 2 and "gb18030" in wrong.stderr, wrong.stderr


def json_records(result):
    assert result.returncode == 0, result.stderr
    return [json.loads(line) for line in result.stdout.splitlines()]


check_planted_pairs_and_pools()
check_malformed_pools()
check_inputs_read_as_the_design_command_reads_them()
print("pool command: 3 passed, 0 failed")
