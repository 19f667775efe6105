"""Stem-loop RT-qPCR oligos for mature microRNAs: Loopwright's design engine for Python.

The engine is the one the window and loopwright-cli run; see __init__.pyi for the API.
"""
from __future__ import annotations

import io
import itertools
import os
import re
import sys
import time
import weakref
from collections.abc import Callable, Iterable, Iterator, Sized
from typing import IO, TYPE_CHECKING, Union

def _engine_mismatch() -> str | None:
    """Why the engine cannot be imported when it was built for another Python, or is not built:
    pip and CMake name it for the Python it was built for (_engine.cpython-311-...), and another
    Python looks for its own name, finds none and calls that a circular import. None when one
    was built for this Python, which then failed for a reason of its own."""
    folder = os.path.dirname(os.path.abspath(__file__))
    built_for = sorted(f"{m.group(1)}.{m.group(2)}" for m in (
        re.match(r"_engine\.cpython-(\d)(\d+)", name) for name in os.listdir(folder)) if m)
    this = f"{sys.version_info.major}.{sys.version_info.minor}"
    if this in built_for:
        return None
    if not built_for:
        return f"loopwright's engine (_engine) is not built in {folder}"
    return (f"loopwright's engine was built for Python {', '.join(built_for)}, not for this "
            f"Python {this} ({sys.executable}); build it for this one: {sys.executable} -m pip "
            f"install --no-build-isolation PATH_TO_LOOPWRIGHT_SOURCES")


try:
    from . import _engine
except ImportError as _error:
    _why = _engine_mismatch()
    if _why is None:
        raise
    raise ImportError(_why) from _error
from ._engine import (
    Alternative,
    CrossReactivity,
    Design,
    ForwardSearch,
    PoolPair,
    ForwardSearchOutcome,
    OligoStructure,
    Reference,
    ReferenceEntry,
    Structure,
    __version__,
    calc_tm,
    check_pool,
    design,
    split_pools,
    end_stability,
    hairpin,
    heterodimer,
    homodimer,
)
from ._errors import DesignError, RefusalError, RefusalKind, RunTimeError
from ._records import is_biopython_sequence

if TYPE_CHECKING:
    import pandas

# Shown and pickled under the package's name, where users find them.
for _public in (Alternative, CrossReactivity, Design, DesignError, ForwardSearch,
                ForwardSearchOutcome, OligoStructure, Reference, ReferenceEntry, RefusalError,
                RefusalKind, RunTimeError, Structure):
    _public.__module__ = __name__


def _reduce_ex(self: object, protocol: int) -> object:
    """Pickles under protocols 0 and 1 as under protocol 2. Those two would remake the object
    with object.__new__, which cannot make an engine's object: the interpreter would abort.
    A class that cannot be pickled raises TypeError under every protocol."""
    return object.__reduce_ex__(self, max(protocol, 2))


# Every class of the extension, so that one added later cannot abort either.
for _engine_class in vars(_engine).values():
    if isinstance(_engine_class, type):
        _engine_class.__reduce_ex__ = _reduce_ex  # type: ignore[assignment,method-assign]

def _docstrings_from_stub() -> None:
    """Gives the classes' properties and the package's functions the docstrings of the stub, so
    that help(), Jupyter's ? and editors show the same text; the extension's classes, functions
    and methods carry theirs in the extension, where Python cannot change them."""
    import ast

    try:
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "__init__.pyi")) as stub:
            tree = ast.parse(stub.read())
    except OSError:
        return  # a package without its stub keeps the extension's docstrings
    package = globals()
    done = set()
    for node in tree.body:
        if not isinstance(node, (ast.ClassDef, ast.FunctionDef)) or node.name in done:
            continue
        # The first of a function's overloads carries its docstring.
        done.add(node.name)
        runtime = package.get(node.name)
        doc = ast.get_docstring(node)
        if runtime is None or doc is None:
            continue
        if isinstance(node, ast.FunctionDef):
            if not isinstance(runtime, type(_docstrings_from_stub)):
                continue
            runtime.__doc__ = doc
            continue
        for item in node.body:
            member = vars(runtime).get(getattr(item, "name", ""))
            member_doc = ast.get_docstring(item) if isinstance(item, ast.FunctionDef) else None
            if isinstance(member, property) and member_doc:
                member.__doc__ = member_doc


__all__ = [
    "CrossReactivity",
    "Design",
    "DesignError",
    "ForwardSearch",
    "ForwardSearchOutcome",
    "OligoStructure",
    "Reference",
    "ReferenceEntry",
    "RefusalError",
    "RefusalKind",
    "RunTimeError",
    "PoolPair",
    "Structure",
    "Alternative",
    "__version__",
    "calc_tm",
    "check_pool",
    "design",
    "design_many",
    "split_pools",
    "end_stability",
    "hairpin",
    "heterodimer",
    "homodimer",
    "to_dataframe",
    "write_table",
]

_ERROR_MODES = ("raise", "skip", "collect")
# design_many's structure options, as the engine names them.
_CONDITIONS = (
    "monovalent", "divalent", "dntp", "oligo_nm", "structure_temperature", "structure_warning",
    "rt_monovalent", "rt_divalent", "rt_dntp", "rt_primer_nm", "rt_temperature",
    "pcr_monovalent", "pcr_divalent", "pcr_dntp", "pcr_primer_nm", "pcr_temperature",
    "product_threshold", "efficiency_threshold",
)

Record = Union[str, tuple[Union[str, None], str]]
Progress = Callable[[int, Union[int, None]], object]


def design_many(
    sequences: Iterable[Record],
    *,
    reference: Reference | None = None,
    species: str = "hsa",
    threads: int | None = None,
    progress: bool | Progress = False,
    errors: str = "raise",
    structures: bool = False,
    monovalent: float | None = None,
    divalent: float | None = None,
    dntp: float | None = None,
    oligo_nm: float | None = None,
    structure_temperature: float | None = None,
    structure_warning: float | None = None,
    rt_monovalent: float | None = None,
    rt_divalent: float | None = None,
    rt_dntp: float | None = None,
    rt_primer_nm: float | None = None,
    rt_temperature: float | None = None,
    pcr_monovalent: float | None = None,
    pcr_divalent: float | None = None,
    pcr_dntp: float | None = None,
    pcr_primer_nm: float | None = None,
    pcr_temperature: float | None = None,
    product_threshold: float | None = None,
    efficiency_threshold: float | None = None,
) -> Iterator[Design | DesignError]:
    conditions = {name: value for name, value in locals().items() if name in _CONDITIONS}
    if errors not in _ERROR_MODES:
        raise ValueError(f"errors must be one of {', '.join(map(repr, _ERROR_MODES))}, not {errors!r}")
    if not isinstance(progress, bool) and not callable(progress):
        raise TypeError(f"progress must be True, False or a callable, not {progress!r}")
    if isinstance(sequences, (str, bytes, bytearray)) or is_biopython_sequence(sequences):
        raise TypeError("design_many takes an iterable of records, not one sequence: wrap it in "
                        "a list, design_many([sequence]), or call design(sequence)")
    total = len(sequences) if isinstance(sequences, Sized) else None
    chunks = _engine.Designs(_named_by_index(sequences), reference, species, threads, structures,
                             conditions)
    report = _ProgressLine() if progress is True else progress or None
    designs = _stream(chunks, errors, report, total)
    if errors != "collect":
        _UNTAKEN[designs] = _Untaken(chunks, errors == "raise", report, total)
    return designs


class _Untaken:
    """What write_table needs of design_many's designs when none has been taken yet, so that
    it can have them formatted on the designing threads as the command line does, instead of
    turning each into a Design first."""

    def __init__(self, chunks, stop_at_refusal, report, total):
        self.chunks = chunks
        self.stop_at_refusal = stop_at_refusal
        self.report = report
        self.total = total


# design_many's generators that write_table may take over, while they live.
_UNTAKEN: weakref.WeakKeyDictionary[Iterator[Design | DesignError], _Untaken] = (
    weakref.WeakKeyDictionary())


def _named_by_index(sequences):
    """A pandas Series of sequences indexed by names gives (name, sequence) pairs; any other
    iterable is taken as it is."""
    pandas = sys.modules.get("pandas")
    if (pandas is not None and isinstance(sequences, pandas.Series)
            and all(isinstance(label, str) for label in sequences.index)):
        return zip(sequences.index, sequences)
    return sequences


def _stream(chunks, errors, report, total):
    """The designs of each chunk in input order; an input that fails, or a record of the wrong
    type, is raised after the designs of every record before it."""
    done = 0
    try:
        for results, failed in chunks:
            done += len(results)
            if report is not None:
                report(done, total)
            yield from _as_errors_says(results, failed, errors)
    finally:
        if isinstance(report, _ProgressLine):
            report.close()


def _as_errors_says(results, failed, errors):
    """A chunk's designs and DesignErrors as `errors` asks: all of them (the list itself when
    there is nothing to take out), the designs alone, or the designs up to the first error,
    which is raised."""
    if not failed or errors == "collect":
        return results
    return _without_errors(results, errors == "raise")


def _without_errors(results, raise_first):
    for result in results:
        if type(result) is not DesignError:
            yield result
        elif raise_first:
            raise result.error


class _ProgressLine:
    """Records designed so far, their rate and, when the input's length is known, the share
    done, on one line of standard error redrawn at most a few times a second."""

    _INTERVAL = 0.25

    def __init__(self) -> None:
        self._start = time.monotonic()
        self._shown_at: float | None = None
        self._shown: tuple[int, int | None] | None = None
        self._latest: tuple[int, int | None] | None = None

    def __call__(self, done: int, total: int | None) -> None:
        self._latest = (done, total)
        now = time.monotonic()
        if self._shown_at is None or now - self._shown_at >= self._INTERVAL or done == total:
            self._shown_at = now
            self._show(now)

    def close(self) -> None:
        """Shows the last count, if it is not shown yet, and ends the line."""
        if self._latest is None:
            return
        if self._shown != self._latest:
            self._show(time.monotonic())
        sys.stderr.write("\n")
        sys.stderr.flush()

    def _show(self, now: float) -> None:
        done, total = self._shown = self._latest
        rate = done / max(now - self._start, 1e-9)
        share = f" of {total:,} ({100 * done / total:.0f} %)" if total else ""
        sys.stderr.write(f"\rloopwright: {done:,}{share} designed, {rate:,.0f}/s")
        sys.stderr.flush()


_POOL_COLUMNS = ("first", "second", "check", "tm", "dg_kcal", "fraction", "celsius", "extendable",
                 "warns", "reason", "pairs")


def to_dataframe(items: Iterable[Design] | Iterable[PoolPair]) -> pandas.DataFrame:
    import pandas

    # Designs stream into the table; only the first item is looked at to tell the two apart.
    iterator = iter(items)
    first = next(iterator, None)
    if isinstance(first, PoolPair):
        pairs = [first, *iterator]
        return pandas.DataFrame({name: [getattr(p, name) for p in pairs] for name in _POOL_COLUMNS})
    rest = iterator if first is None else itertools.chain([first], iterator)
    return pandas.DataFrame(_engine.table_columns(rest))


# The formats of write_table by the extensions that name them, as the command line reads them.
_EXTENSIONS = {".tsv": "tsv", ".tab": "tsv", ".csv": "csv", ".json": "json", ".jsonl": "json",
               ".xlsx": "xlsx"}


def write_table(designs: Iterable[Design], file: str | os.PathLike[str] | IO[bytes] | IO[str],
                format: str | None = None) -> None:
    if format is None:
        path = file if isinstance(file, (str, os.PathLike)) else getattr(file, "name", "")
        extension = os.path.splitext(os.fsdecode(path) if isinstance(path, (str, os.PathLike))
                                     else "")[1].lower()
        format = _EXTENSIONS.get(extension, "tsv")
    if format == "xlsx":
        _write_workbook(designs, file)
        return
    chunks = _table_chunks(designs, format)
    if isinstance(file, (str, os.PathLike)):
        def write(working):
            with open(working, "wb") as out:
                for chunk in chunks:
                    out.write(chunk)

        _write_whole(file, write)
    elif isinstance(file, io.TextIOBase):
        for chunk in chunks:
            file.write(chunk.decode())
    else:
        for chunk in chunks:
            file.write(chunk)


def _write_whole(path, write):
    """Calls write(working) with a new hidden file beside `path`, which then takes its name:
    the file appears whole or not at all, and a failed write leaves nothing. The working file
    is made with the umask's permissions, as the file itself would be."""
    import secrets

    folder, name = os.path.split(os.path.abspath(path))
    working = os.path.join(folder, f".{name}.{secrets.token_hex(4)}.part")
    open(working, "xb").close()
    try:
        write(working)
        os.replace(working, path)
    finally:
        if os.path.exists(working):
            os.remove(working)


def _table_chunks(designs, format):
    """The bytes of the table in chunks: for design_many's designs of which none has been
    taken, formatted on its designing threads."""
    import inspect

    untaken = _UNTAKEN.pop(designs, None) if inspect.isgenerator(designs) else None
    if untaken is None or inspect.getgeneratorstate(designs) != inspect.GEN_CREATED:
        return _engine.TableChunks(designs, format)
    designs.close()
    return _formatted_chunks(untaken, untaken.chunks.format_as(format))


def _formatted_chunks(untaken, header):
    yield header
    done = 0
    try:
        while (lines := untaken.chunks.next_lines(untaken.stop_at_refusal)) is not None:
            chunk, count, refusal = lines
            yield chunk
            done += count
            if untaken.report is not None:
                untaken.report(done, untaken.total)
            if refusal is not None:
                raise refusal
    finally:
        if isinstance(untaken.report, _ProgressLine):
            untaken.report.close()


def _write_workbook(designs: Iterable[Design],
                    file: str | os.PathLike[str] | IO[bytes] | IO[str]) -> None:
    """The xlsx workbook, which the library writes to a file by name: whole or not at all at a
    path; for an open binary file, written to a temporary file and copied into it."""
    import shutil
    import tempfile

    if isinstance(file, io.TextIOBase):
        raise TypeError("an xlsx workbook is written to a path or a binary file, not a text file")
    if isinstance(file, (str, os.PathLike)):
        folder = os.path.dirname(os.path.abspath(file))
        _write_whole(file, lambda working: _engine.write_xlsx(designs, working, folder))
        return
    with tempfile.TemporaryDirectory() as folder:
        working = os.path.join(folder, "table.xlsx")
        _engine.write_xlsx(designs, working, folder)
        with open(working, "rb") as workbook:
            shutil.copyfileobj(workbook, file)


_docstrings_from_stub()
