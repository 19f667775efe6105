"""write_table: the command line's bytes for the same designs in each format, streamed."""
import io
import os
import subprocess

import pytest

import loopwright
from conftest import random_mirnas, write_fasta

# Names a spreadsheet would read as formulas, which the tables neutralise, and plain ones.
NAMES = ["=SUM(A1)", "+1", "-x", "@home", "miR-1", "a,b", 'say"hi"']


def records(count, seed):
    return [(f"{NAMES[i % len(NAMES)]}{i}", mirna)
            for i, mirna in enumerate(random_mirnas(count, seed, shortest=16, longest=30))]


def cli_bytes(fasta, fmt, *options):
    """What loopwright-cli writes, byte for byte (CSV ends its lines with CR LF)."""
    return subprocess.run([os.environ["LOOPWRIGHT_CLI"], "-f", fmt, "-i", str(fasta),
                           *map(str, options)], capture_output=True, check=True).stdout


@pytest.mark.parametrize("fmt", ["tsv", "csv", "json"])
@pytest.mark.parametrize("structures", [False, True])
def test_the_command_lines_bytes(tmp_path, fmt, structures):
    panel = records(1500, seed=61)
    fasta = write_fasta(tmp_path / "panel.fa", panel)
    out = io.BytesIO()
    loopwright.write_table(loopwright.design_many(panel, structures=structures), out, format=fmt)
    assert out.getvalue() == cli_bytes(fasta, fmt, *(["--structures"] if structures else []))


@pytest.mark.parametrize("fmt", ["tsv", "json"])
def test_with_a_reference_set(tmp_path, fmt, small_reference):
    reference = loopwright.Reference.load(small_reference)
    names = ["hsa-let-7a-5p", "hsa-miR-21-5p", "hsa-let-7e-5p"]
    listing = tmp_path / "names.txt"
    listing.write_text("\n".join(names) + "\n")
    out = io.BytesIO()
    loopwright.write_table(loopwright.design_many(names, reference=reference), out, format=fmt)
    assert out.getvalue() == cli_bytes(listing, fmt, "--mirbase", small_reference, "--specificity",
                                       "--input-format", "lines")


def test_paths_and_files_of_either_kind(tmp_path):
    panel = records(50, seed=62)
    fasta = write_fasta(tmp_path / "panel.fa", panel)
    designs = list(loopwright.design_many(panel))
    for name, fmt in (("t.tsv", "tsv"), ("t.TAB", "tsv"), ("t.csv", "csv"), ("t.jsonl", "json"),
                      ("t.txt", "tsv")):
        loopwright.write_table(designs, tmp_path / name)
        assert (tmp_path / name).read_bytes() == cli_bytes(fasta, fmt), name
    loopwright.write_table(designs, str(tmp_path / "named.csv"), format="json")
    assert (tmp_path / "named.csv").read_bytes() == cli_bytes(fasta, "json")
    with open(tmp_path / "text.csv", "w", newline="") as text:
        loopwright.write_table(designs, text)
    assert (tmp_path / "text.csv").read_bytes() == cli_bytes(fasta, "csv")
    with open(tmp_path / "binary.json", "wb") as binary:
        loopwright.write_table(designs, binary)
    assert (tmp_path / "binary.json").read_bytes() == cli_bytes(fasta, "json")
    empty = io.StringIO()
    loopwright.write_table([], empty)
    assert empty.getvalue() == cli_bytes(fasta, "tsv").decode().split("\n")[0] + "\n"


def workbook_content(path):
    """Every sheet's cells, row by row, and the sheet's frozen panes."""
    import openpyxl

    book = openpyxl.load_workbook(path)
    return [(sheet.title, sheet.freeze_panes, [list(row) for row in sheet.iter_rows(values_only=True)])
            for sheet in book.worksheets]


@pytest.mark.parametrize("structures", [False, True])
def test_the_command_lines_workbook(tmp_path, structures):
    panel = records(300, seed=63)
    fasta = write_fasta(tmp_path / "panel.fa", panel)
    cli = tmp_path / "cli.xlsx"
    subprocess.run([os.environ["LOOPWRIGHT_CLI"], "-f", "xlsx", "-i", str(fasta), "-o", str(cli),
                    *(["--structures"] if structures else [])], check=True, capture_output=True)
    designs = list(loopwright.design_many(panel, structures=structures))
    expected = workbook_content(cli)
    loopwright.write_table(designs, tmp_path / "module.xlsx")
    assert workbook_content(tmp_path / "module.xlsx") == expected
    with open(tmp_path / "copied.xlsx", "wb") as binary:
        loopwright.write_table(designs, binary, format="xlsx")
    assert workbook_content(tmp_path / "copied.xlsx") == expected
    # Nothing is left beside the workbook.
    assert sorted(p.name for p in tmp_path.iterdir()) == \
        ["cli.xlsx", "copied.xlsx", "module.xlsx", "panel.fa"]


def test_a_workbook_that_cannot_be_written_leaves_none(tmp_path):
    design = loopwright.design("UAGCUUAUCAGACUGAUGUUGA", name="x" * 40000)
    with pytest.raises(loopwright.RefusalError, match="more than an xlsx cell holds"):
        loopwright.write_table([design], tmp_path / "long.xlsx")
    with pytest.raises(TypeError, match="binary file"):
        loopwright.write_table([design], io.StringIO(), format="xlsx")
    with pytest.raises(OSError):
        loopwright.write_table([design], tmp_path / "missing" / "t.xlsx")
    assert list(tmp_path.iterdir()) == []


def test_designs_are_taken_as_the_table_is_written():
    taken = 0
    total = 60_000

    def designs():
        nonlocal taken
        design = loopwright.design("UAGCUUAUCAGACUGAUGUUGA")
        for _ in range(total):
            taken += 1
            yield design

    class Sink:
        def __init__(self):
            self.taken_at_writes = []
            self.size = 0

        def write(self, chunk):
            self.taken_at_writes.append(taken)
            self.size += len(chunk)

    sink = Sink()
    loopwright.write_table(designs(), sink)
    # Written in chunks as the designs come, none holding more than a small share of them.
    assert sink.taken_at_writes[0] < total // 4
    assert sink.taken_at_writes[-1] == total
    assert len(sink.taken_at_writes) > 4


def test_what_cannot_be_a_table_is_refused():
    plain = loopwright.design("UAGCUUAUCAGACUGAUGUUGA")
    checked = loopwright.design("UAGCUUAUCAGACUGAUGUUGA", structures=True)
    cases = (([plain, "ACGU"], {}, TypeError, "^item 1 is not a loopwright.Design"),
             ([plain, checked], {}, ValueError, "^item 1 has structures"),
             ([plain], {"format": "html"}, ValueError, "^format must be"))
    for designs, settings, error, message in cases:
        with pytest.raises(error, match=message):
            loopwright.write_table(designs, io.BytesIO(), **settings)
    # A table of designs with structures holds those without, their cells empty.
    out = io.BytesIO()
    loopwright.write_table([checked, plain], out)
    assert out.getvalue().decode().splitlines()[2].endswith("\t" * 12)


@pytest.mark.parametrize("fmt", ["tsv", "json"])
def test_design_many_taken_over_or_read_give_the_same_table(fmt):
    # write_table formats design_many's designs on its threads while none has been taken; a
    # started generator, or a list, goes through the Design objects. Both write the same.
    panel = [*records(2500, seed=64), ("bad", "ACGUXX"), *records(40, seed=65)]
    progress = []
    formatted = io.BytesIO()
    loopwright.write_table(loopwright.design_many(panel, errors="skip",
                                                  progress=lambda done, _: progress.append(done)),
                           formatted, format=fmt)
    read = io.BytesIO()
    loopwright.write_table(list(loopwright.design_many(panel, errors="skip")), read, format=fmt)
    assert formatted.getvalue() == read.getvalue()
    assert progress[-1] == len(panel)
    started = loopwright.design_many(panel, errors="skip")
    first = next(started)
    rest = io.BytesIO()
    loopwright.write_table(started, rest, format=fmt)
    lines = read.getvalue().splitlines(keepends=True)
    header = lines[:1] if fmt == "tsv" else []
    assert header + lines[len(header) + 1:] == rest.getvalue().splitlines(keepends=True)
    assert first.name == panel[0][0]
    # Raising, the rows before the refused record are written first.
    raised = io.BytesIO()
    with pytest.raises(loopwright.RefusalError, match=r"^record 2500 \(bad\)"):
        loopwright.write_table(loopwright.design_many(panel), raised, format=fmt)
    assert raised.getvalue() == b"".join(lines[:len(header) + 2500])


@pytest.mark.parametrize("name", ["t.tsv", "t.xlsx"])
def test_a_path_is_written_whole_or_not_at_all(tmp_path, name):
    path = tmp_path / name
    path.write_bytes(b"kept")
    with pytest.raises(loopwright.RefusalError, match=r"^record 1: too short"):
        loopwright.write_table(loopwright.design_many(["UAGCUUAUCAGACUGAUGUUGA", "ACG"]), path)
    assert path.read_bytes() == b"kept"
    assert [p.name for p in tmp_path.iterdir()] == [name]
    loopwright.write_table(loopwright.design_many(["UAGCUUAUCAGACUGAUGUUGA"]), path)
    assert path.stat().st_mode & 0o777 == 0o666 & ~current_umask()


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask
