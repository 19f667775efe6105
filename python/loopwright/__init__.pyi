"""Stem-loop RT-qPCR oligos for mature microRNAs: Loopwright's design engine for Python.

The engine is the one the window and loopwright-cli run, not a second implementation::

    import loopwright
    d = loopwright.design("UAGCUUAUCAGACUGAUGUUGA")   # also DNA letters, any case, blanks ignored
    d.forward_primer, d.forward_tm                    # 'GCGCGTAGCTTATCAGACTGA', 58.5
    designs = loopwright.design_many(seqs)            # every usable CPU, GIL released, input order kept
    df = loopwright.to_dataframe(designs)             # pandas, the command line's table columns
    d = loopwright.design(seq, structures=True)       # hairpins and dimers as Primer3 computes them
    d.structures["forwardHairpin"].tm, d.warnings     # 61.279..., ('rtSelfEnd',)
    loopwright.calc_tm("GCGCGTAGCTTATCAGACTGA")       # 58.5, the Tm the report prints
"""
from collections.abc import Callable, Iterable, Iterator
from enum import Enum
from os import PathLike
from typing import IO, Any, ClassVar, Literal, Protocol, Union, overload

import pandas

__version__: str

class _BiopythonSeq(Protocol):
    """A Biopython Seq or MutableSeq, read by its letters."""
    def back_transcribe(self) -> Any: ...

class _BiopythonSeqRecord(Protocol):
    """A Biopython SeqRecord: its id names the design."""
    id: str
    seq: Any

Sequence = Union[str, bytes, bytearray, _BiopythonSeq]
"""A microRNA as design() takes it: str, UTF-8 bytes or a Biopython Seq."""
Record = Union[Sequence, _BiopythonSeqRecord, tuple[Union[str, bytes, None], Sequence]]
"""A record of design_many: a sequence or a microRNA name, a Biopython SeqRecord (named by its
id) or a (name, sequence) pair."""
Progress = Callable[[int, Union[int, None]], object]
"""A progress callback: records done so far, and the input's length when it has one."""

class RefusalKind(str, Enum):
    """Why the engine refused a record or could not finish; the values are the names every
    front end uses ("invalid_character", ...)."""

    INVALID_CHARACTER = "invalid_character"
    """A character that is neither a nucleotide letter nor a blank, at the error's position."""
    NO_SEQUENCE = "no_sequence"
    """A record without letters."""
    TOO_SHORT = "too_short"
    """Fewer letters than a design needs (6)."""
    UNKNOWN_NAME = "unknown_name"
    """A microRNA name the reference set does not hold."""
    NO_REFERENCE_SET = "no_reference_set"
    """A microRNA name, and no reference set to look it up in."""
    TOO_LONG = "too_long"
    """Longer than a check can hold: a forward primer of more than 60 letters with structures."""
    INVALID_ARGUMENT = "invalid_argument"
    """A setting that cannot be used."""
    UNREADABLE = "unreadable"
    """A reference set or parameter table that cannot be read, or is not one."""
    RUN_TIME_ERROR = "run_time_error"
    """One of the engine's numbered run-time errors (a RunTimeError)."""
    UNEXPECTED = "unexpected"
    """Anything else: a fault of the program rather than of the input."""

class RefusalError(ValueError):
    """A record or an input the engine refused, with its kind, and where they apply the refused
    character's position and the record's index in design_many's input."""

    kind: RefusalKind
    """Why, as a closed set of kinds that code can act on without reading the message."""
    position: int | None
    """The refused character's position in the sequence, from 1; None where none applies."""
    index: int | None
    """The record's position in design_many's input, from 0; None for design()."""
    def __init__(self, message: str, kind: str | RefusalKind, position: int | None = None,
                 index: int | None = None) -> None: ...

class RunTimeError(RefusalError):
    """One of the engine's run-time errors (kind RUN_TIME_ERROR): its number and description,
    as the window's message box and the command line report them (6 "Overflow" for a
    microRNA too long for the engine's 16-bit counts)."""

    number: int
    """The error's number: 5 invalid procedure call or argument, 6 overflow, 13 type mismatch."""
    description: str
    """The error's description, e.g. "Overflow"."""
    def __init__(self, message: str, number: int, description: str,
                 index: int | None = None) -> None: ...

class DesignError:
    """A record that design_many(errors="collect") could not design, in the place of its
    design: where it was, what it was, and the exception errors="raise" would have raised."""

    @property
    def index(self) -> int:
        """The record's position in the input, from 0."""
    @property
    def name(self) -> str | None:
        """The record's name, when it was a (name, sequence) pair."""
    @property
    def sequence(self) -> str:
        """The record's sequence or microRNA name, as given."""
    @property
    def error(self) -> ValueError:
        """The RefusalError (or RunTimeError) that errors="raise" would raise; its message
        begins with "record INDEX"."""
    def __init__(self, index: int, name: str | None, sequence: str, error: ValueError) -> None: ...

class ForwardSearchOutcome:
    """How the forward-primer search ended. k is the candidate length whose Tm first reached
    58 °C and n the search region's length (the microRNA without its 6-letter anchor)."""

    FoundAsIs: ClassVar[ForwardSearchOutcome]
    """k < n and k ≥ 16: the candidate as found."""
    LastMinimumLength: ClassVar[ForwardSearchOutcome]
    """k < 16 ≤ n: the region's last 16 letters."""
    AtTail: ClassVar[ForwardSearchOutcome]
    """k < n < 16: the whole region behind an A/T tail."""
    GcTail: ClassVar[ForwardSearchOutcome]
    """k ≥ n: the whole region behind a G/C tail."""
    WholeRegion: ClassVar[ForwardSearchOutcome]
    """k ≥ n, but the whole region already reached the Tm and the length: no tail."""
    __members__: ClassVar[dict[str, ForwardSearchOutcome]]
    @property
    def name(self) -> str:
        """The outcome's name, e.g. 'GcTail'."""
    @property
    def value(self) -> int:
        """The outcome's number."""
    def __int__(self) -> int: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class ForwardSearch:
    """How the forward primer was found."""

    @property
    def outcome(self) -> ForwardSearchOutcome:
        """How the search ended."""
    @property
    def region_length(self) -> int:
        """n: the microRNA's length without its 6-letter anchor."""
    @property
    def first_success(self) -> int:
        """k: the candidate length whose Tm first reached 58 °C; region_length + 1 when none did."""
    @property
    def tail_length(self) -> int:
        """Letters put in front of the primer's microRNA part."""
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class CrossReactivity:
    """Another microRNA that a design's primers would likely also detect (the README gives
    the rule): an identical sequence, a 3' variant, or one whose last 6 nucleotides pair with
    the RT primer (G·U pairs included) and on whose cDNA the forward primer's microRNA part
    forms an extendable duplex melting within 20 °C of the part's duplex with the design's own
    cDNA, and at 40 °C or above. Lists come closest first."""

    @property
    def name(self) -> str:
        """The other microRNA's registry name."""
    @property
    def mismatches(self) -> int:
        """Mismatches in the forward primer's microRNA part, G·T pairs among them; of a
        "gapped" one, letters substituted, gained or lost."""
    @property
    def kind(self) -> str:
        """"identical", "3' variant", "wobble-3'", "wobble", "gapped", "mismatch",
        "5' shorter" or "match"."""
    @property
    def unpaired(self) -> int:
        """The primer's letters past the other microRNA's 5' end."""
    @property
    def wobbles(self) -> tuple[int, ...]:
        """Positions of the G·U pairs, counted from the 3' end (1 is the last letter)."""
    @property
    def length_difference(self) -> int:
        """Its length less the design's."""
    @property
    def forward_tm(self) -> float:
        """°C: the forward primer's microRNA part on its cDNA, in the PCR's conditions."""
    @property
    def delta_tm(self) -> float:
        """°C: the part's duplex with the design's own cDNA less forward_tm."""
    @property
    def anchor_pairs(self) -> int:
        """Watson-Crick pairs of the RT primer's 6-nucleotide extension with its 3' end."""
    @property
    def anchor_wobbles(self) -> int:
        """rG·dT and rU·dG pairs there."""
    @property
    def anchor_mismatches(self) -> int:
        """Nucleotides there that do not pair (only a 3' variant has any)."""
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class Structure:
    """A hairpin or primer dimer of a design as Primer3 reports it (its *_TH values), and
    what it does in its step of the assay: the RT step for the RT primers' duplexes, the PCR
    for every other."""

    @property
    def tm(self) -> float:
        """°C, unrounded; 0 when nothing forms or the Tm is below zero."""
    @property
    def dg_kcal(self) -> float:
        """ΔH − TΔS of the structure at the structure temperature, kcal/mol (the JSON's dG)."""
    @property
    def dg_cal(self) -> float:
        """The same ΔG in cal/mol, as ntthal and Primer3's Python binding (its dg) give it."""
    @property
    def three_prime(self) -> bool:
        """Whether one of the primer's three 3'-terminal nucleotides is paired."""
    @property
    def pairs(self) -> tuple[tuple[int, int], ...]:
        """Primer3's paired bases, 0-based: (5', 3') positions of a hairpin, (first oligo,
        second oligo) positions of a duplex."""
    @property
    def fraction(self) -> float:
        """The share of the oligo held in the structure at its step's conditions (0-1)."""
    @property
    def celsius(self) -> float:
        """The temperature of the step it is judged in, °C."""
    @property
    def extendable(self) -> bool:
        """Whether a 3' end in it is paired in a helix of 3 pairs or more with template left."""
    @property
    def warns(self) -> bool:
        """Extendable and held from the check's threshold on."""
    @property
    def reason(self) -> str:
        """Why it warns, in plain words; empty when it does not."""
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class PoolPair:
    """Two assays' oligos that meet in a shared reaction, as a design's checks judge them:
    Primer3's Tm, ΔG and pairs, and the share held at the step's temperature."""

    @property
    def first(self) -> str:
        """The first assay: its name, or its microRNA."""
    @property
    def second(self) -> str:
        """The other assay, or 'reverse primer' for forwardReverse."""
    @property
    def check(self) -> str:
        """rtRt, forwardRt, forwardCdna, forwardForward or forwardReverse."""
    @property
    def tm(self) -> float:
        """°C, as Primer3 computes it in the structure conditions; 0 below zero."""
    @property
    def dg_kcal(self) -> float:
        """ΔG at the structure temperature, kcal/mol (the JSON's dG)."""
    @property
    def dg_cal(self) -> float:
        """ΔG at the structure temperature, cal/mol, as ntthal and primer3-py give it."""
    @property
    def pairs(self) -> tuple[tuple[int, int], ...]:
        """Primer3's paired bases, 0-based: (first oligo, second oligo) positions."""
    @property
    def fraction(self) -> float:
        """The share of the scarcer strand held in the structure at the step's conditions."""
    @property
    def celsius(self) -> float:
        """The temperature of the step it is judged in, °C."""
    @property
    def extendable(self) -> bool:
        """Whether a 3' end in it is paired in a helix of 3 pairs or more with template left."""
    @property
    def warns(self) -> bool:
        """Extendable and held from the check's threshold on."""
    @property
    def reason(self) -> str:
        """Why it warns, in plain words; empty when it does not."""

class Alternative:
    """A forward primer in place of a design's whose structures warn: the microRNA part up to
    2 nt shorter or longer at its 5' end, and other tail letters or lengths."""

    @property
    def forward_primer(self) -> str:
        """The alternative forward primer, 5' to 3'."""
    @property
    def forward_tm(self) -> float:
        """°C, the Tm the report prints."""
    @property
    def forward_tm_text(self) -> str:
        """As the report prints it, e.g. '62.9'."""
    @property
    def length(self) -> int:
        """The primer's length in nucleotides."""
    @property
    def change(self) -> str:
        """What differs from the design's primer, in plain words."""
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class Design:
    """The oligos of one microRNA's stem-loop RT-qPCR assay: an immutable value, equal to
    another design of the same record. Sequences are 5' to 3'; the microRNA in RNA letters,
    the oligos in DNA letters."""

    @property
    def name(self) -> str | None:
        """The record's name, or the registry name the design was looked up by; None without."""
    @property
    def mirna(self) -> str:
        """The microRNA in upper-case RNA letters."""
    @property
    def dna_form(self) -> str:
        """The microRNA with T for U."""
    @property
    def mirna_complement(self) -> str:
        """The complement of the DNA form, in the same direction (3' to 5' as the report shows it)."""
    @property
    def stem_loop(self) -> str:
        """The stem-loop the RT primer is built on."""
    @property
    def rt_primer(self) -> str:
        """The stem-loop RT primer: the stem-loop and the reverse complement of the microRNA's
        last 6 nucleotides."""
    @property
    def pcr_template(self) -> str:
        """The PCR template, 5' to 3': the microRNA's DNA form, then the stem-loop's reverse
        complement."""
    @property
    def template_complement(self) -> str:
        """The PCR template's complement, 3' to 5' as the report shows it."""
    @property
    def forward_primer(self) -> str:
        """The forward primer, 5' to 3': its tail and the microRNA part."""
    @property
    def forward_tm(self) -> float:
        """°C: the forward primer's Tm as the report prints it, as a number (58.5)."""
    @property
    def forward_tm_text(self) -> str:
        """The forward primer's Tm as the report prints it, e.g. '58.5'."""
    @property
    def reverse_primer(self) -> str:
        """The universal reverse primer."""
    @property
    def reverse_tm(self) -> float:
        """°C: the reverse primer's Tm as the report prints it, as a number."""
    @property
    def reverse_tm_text(self) -> str:
        """The reverse primer's Tm as the report prints it, e.g. '58.5'."""
    @property
    def forward_search(self) -> ForwardSearch:
        """How the forward primer was found."""
    @property
    def report(self) -> str:
        """The 19-line report the window shows, lines ended by CR LF."""
    @property
    def spans(self) -> list[tuple[int, int, int]]:
        """The report's colours, (start, length, color) in the order they are applied: start
        and length index the report (CR LF counts two), color has red in its low byte."""
    @property
    def cells(self) -> list[tuple[int, int, str]]:
        """The 27 spreadsheet cells the window's Export writes, (row, column, value) from 1."""
    @property
    def specificity(self) -> list[CrossReactivity] | None:
        """The cross-reactive microRNAs of the design's species in reference order, when it
        was designed with a reference set; None otherwise."""
    @property
    def structures(self) -> dict[str, Structure] | None:
        """The structure checks, when the design was made with structures=True; None
        otherwise. Keyed, in this order, by forwardHairpin and reverseHairpin (a primer folded
        on itself), forwardSelfAny and reverseSelfAny (two copies, any duplex),
        forwardSelfEnd and reverseSelfEnd (two copies, a 3' end paired), pairAny and pairEnd
        (forward with reverse), forwardRtEnd (the forward primer's 3' end on the RT primer)
        and rtSelfEnd (two RT primers, a 3' end paired)."""
    @property
    def warnings(self) -> tuple[str, ...] | None:
        """The names of the checks that warn, in the order of structures: an extendable
        structure holding at least its threshold's share of an oligo in its step (see
        Structure); None when the structures were not checked."""
    @property
    def alternatives(self) -> tuple[Alternative, ...] | None:
        """Up to three forward primers that warn nowhere, best first, when the design's own
        takes part in a check that warns (empty otherwise); None when the structures were not
        checked."""
    def to_dict(self) -> dict[str, Any]:
        """The design as loopwright-cli -f json writes it: name (when there is one), mirna,
        rtPrimer, pcrTemplate, templateComplement, forwardPrimer, forwardTm, reversePrimer,
        reverseTm, report, spans, cells, when checked specificity and flags, and when checked
        structures ({check: {"tm", "dG", "threePrime"}}, values rounded to 0.01) and
        warnings."""
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class ReferenceEntry:
    """A mature microRNA of a reference set."""

    @property
    def name(self) -> str:
        """The registry name, e.g. 'hsa-miR-21-5p'."""
    @property
    def species(self) -> str:
        """The name's prefix, e.g. 'hsa'."""
    @property
    def sequence(self) -> str:
        """Upper-case RNA letters."""
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class Reference:
    """A reference set of mature microRNAs in the registry's FASTA layout (">name accession
    species...", RNA or DNA letters, any number of species). It pickles with its entries,
    so that a copy in another process does not read the file again."""

    @staticmethod
    def load(path: str | PathLike[str] | None = None) -> Reference:
        """Reads a reference set. Without a path, the one the command line uses: the file the
        environment's LOOPWRIGHT_MIRBASE names, else the 2,656 human mature microRNAs of
        miRBase 22 installed with the program.

        Raises FileNotFoundError when there is no such file and RefusalError (a ValueError of
        kind UNREADABLE), naming the line, when the file is not such a set."""
    @property
    def path(self) -> str:
        """The file the set was read from."""
    def lookup(self, name: str) -> ReferenceEntry:
        """The entry of a name, matched exactly or else letter case aside. Raises KeyError
        with the three nearest names when there is none."""
    def nearest_names(self, name: str, count: int = 3) -> list[str]:
        """Up to count names closest to the given one, nearest first."""
    def cross_reactivity(self, design: Design, species: str = "hsa") -> list[CrossReactivity]:
        """The microRNAs of the set that the design's primers would likely also detect: of
        the design's own species when its name is in the set (its own entry left out), else
        of the given species (any entry with the design's sequence left out)."""
    def __getitem__(self, name: str) -> ReferenceEntry:
        """The entry of a name, as lookup finds it."""
    def __len__(self) -> int: ...
    def __contains__(self, name: object) -> bool:
        """Whether the set has an entry of that name; False for anything but a str."""
    def __iter__(self) -> Iterator[ReferenceEntry]: ...

def design(
    sequence: Sequence | _BiopythonSeqRecord,
    /,
    *,
    name: str | None = None,
    reference: Reference | None = None,
    species: str = "hsa",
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
) -> Design:
    """Designs the assay of one microRNA.

    sequence: the microRNA 5' to 3' in RNA or DNA letters, any case (T is read as U), blanks
    ignored; or a registry name such as 'hsa-miR-21-5p', looked up in `reference`, or without
    one in the reference set the command line uses. A str, UTF-8 bytes, a Biopython Seq, or
    a Biopython SeqRecord, whose id names the design.
    name: the design's name, when the sequence is not a name (before a SeqRecord's id).
    reference: names are looked up in it, and the design's cross-reactivity is checked
    against it (Design.specificity).
    species: the species whose microRNAs an unnamed design is checked against.
    structures: checks the design's hairpins and primer dimers as Primer3 does
    (Design.structures, Design.warnings), reading Primer3's parameter tables from the folder
    the environment's LOOPWRIGHT_PRIMER3_CONFIG names, else /etc/primer3_config.
    monovalent, divalent, dntp (mM), oligo_nm (nM), structure_temperature (°C): the conditions
    the structures are found in and given Primer3's numbers; None for primer3_core's defaults
    50, 1.5, 0.6, 50 and 37.
    rt_monovalent, rt_divalent, rt_dntp (mM), rt_primer_nm (nM), rt_temperature (°C): the RT
    step the RT primers' duplexes are judged in; None for 75, 3, 1, 50 and 16.
    pcr_monovalent, pcr_divalent, pcr_dntp (mM), pcr_primer_nm (nM), pcr_temperature (°C): the
    PCR every other check is judged in; None for 50, 3, 0.8, 1000 and 60.
    product_threshold, efficiency_threshold (%): the share of an oligo held in an extendable
    structure from which a check warns, for PCR duplexes (primer-dimer product) and for
    hairpins and RT primer duplexes (spent oligo); None for 1 and 10.
    structure_warning: a check also warns only from this Primer3 Tm (°C); None for 0. These
    need structures=True.

    Raises RefusalError (a ValueError) with its kind for a refused input: a character with its
    position ("invalid character 'X' at position 5"), fewer than 6 letters, an unknown name
    (with the nearest names), a name with no reference set, or one named by
    LOOPWRIGHT_MIRBASE that cannot be read (as the command line says it), a forward primer
    longer than 60 letters with structures=True; ValueError for a structure option that
    cannot be used (a negative concentration, a temperature outside 0-100 °C); RunTimeError
    (a RefusalError) for the engine's run-time errors (number 6 "Overflow" from 32,723
    letters on); OSError when Primer3's parameter tables cannot be read."""

@overload
def design_many(
    sequences: Iterable[Record],
    *,
    reference: Reference | None = None,
    species: str = "hsa",
    threads: int | None = None,
    progress: bool | Progress = False,
    errors: Literal["raise", "skip"] = "raise",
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
) -> Iterator[Design]:
    """Designs many records on every processor the process may use, yielding their designs in input order.

    Streams: records are taken from the iterable in chunks of 1,024, a few chunks ahead (one
    per designing thread and two more), and designed on the engine's threads while the
    interpreter yields the chunk before, so memory stays flat for millions of records and
    other Python threads run meanwhile. An input that fails, or a record of the wrong type,
    raises after the designs of every record before it. Records and the other arguments are
    as design() takes them; a record may be a (name, sequence) pair.

    threads: how many threads design a chunk; None for one per processor the process may use
    (os.sched_getaffinity), and never more than that.
    progress: True shows records done and their rate on standard error; a callable is called
    after each chunk with the records done and the input's length (None for an iterator).
    errors: what a record that cannot be designed does. "raise" (after the designs before it)
    raises its RefusalError or RunTimeError, whose message begins with "record INDEX" and
    whose `index` attribute is that index; "skip" leaves it out; "collect" yields a DesignError in
    its place. A record of another type raises TypeError; so does a lone sequence given for
    sequences (wrap it in a list). A pandas Series whose index holds str gives its labels as
    names.
    structures and its conditions: as design() takes them, checked on the designing threads;
    a condition that cannot be used or missing parameter tables raise at once."""

@overload
def design_many(
    sequences: Iterable[Record],
    *,
    reference: Reference | None = None,
    species: str = "hsa",
    threads: int | None = None,
    progress: bool | Progress = False,
    errors: Literal["collect"],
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
    """As above; errors="collect" yields a DesignError in the place of each record that
    cannot be designed."""

def to_dataframe(items: Iterable[Design] | Iterable[PoolPair]) -> pandas.DataFrame:
    """Of PoolPair values (check_pool's), a DataFrame with one row per pair and the columns
    first, second, check, tm, dg_kcal, fraction, celsius, extendable, warns, reason and pairs.

    Of designs, a pandas DataFrame with the command line's table columns, one row per
    design: name, microRNA, length, RT primer, forward primer, forward Tm, forward length,
    reverse primer, reverse Tm, PCR template, forward search, cross-reactivity, and when any
    design's structures were checked one Tm column per check ("forwardHairpin Tm", ...) and
    warnings (NaN and "" for a design without them). Lengths are integers and Tms floats;
    written with to_csv(sep="\\t", index=False) it reads as loopwright-cli -f tsv writes the
    same designs (with --structures, as the same values: the command line writes their
    hundredths, 61.30, where to_csv writes 61.3)."""

def check_pool(
    designs: Iterable[Design],
    *,
    preamp: bool = False,
    threads: int | None = None,
    **conditions: float | None,
) -> list[PoolPair]:
    """The pairs of a pool's designs that warn or come within a tenth of their threshold:
    RT primers with each other (rtRt, in the RT step), each forward primer with the other
    designs' RT primers (forwardRt) and cDNA (forwardCdna) in its PCR, and with preamp the
    forward primers with each other (forwardForward) and with the reverse primer
    (forwardReverse). The conditions are design()'s structure options (rt_temperature,
    pcr_primer_nm, product_threshold, ...). Raises ValueError for fewer than two designs or a
    condition that cannot be used, TypeError for an item that is not a Design."""

def split_pools(
    designs: Iterable[Design],
    max_size: int | None = None,
    *,
    pools: int | None = None,
    preamp: bool = False,
    threads: int | None = None,
    **conditions: float | None,
) -> list[int]:
    """Each design's pool, from 1: as few pools of at most max_size designs as keep every
    warning pair of check_pool apart (balanced), or exactly `pools` pools with the fewest and
    weakest warning pairs left inside. Give max_size or pools, one of them."""

def write_table(
    designs: Iterable[Design],
    file: str | PathLike[str] | IO[bytes] | IO[str],
    format: Literal["tsv", "csv", "json", "xlsx"] | None = None,
) -> None:
    """Writes the designs as loopwright-cli writes them in that format, byte for byte: the
    TSV and CSV tables (text that a spreadsheet would read as a formula, such as a name
    starting with =, +, - or @, gets an apostrophe in front; CSV lines end with CR LF), JSON
    Lines, or the xlsx workbook (the same cells, lengths and Tms as numbers). Streams: designs
    are taken as the table is written, a chunk of about 1 MiB at a time (a workbook's rows go
    to a temporary file), so a design_many iterator is written in flat memory. The text
    formats of a design_many iterator of which nothing has been taken yet are formatted on its
    designing threads, as loopwright-cli formats, without a Design object for each.

    file: a path, written whole or not at all, or an open file (binary, or for the text
    formats text opened with newline="" so that CSV's CR LF stay). format: None for the one
    the path's extension names (.tsv, .tab, .csv, .json, .jsonl, .xlsx), else TSV. A text
    longer than an xlsx cell holds raises RefusalError (kind TOO_LONG); a workbook that cannot
    be written OSError. The first design decides whether the table has the
    structure columns; a later design with structures in a table without them raises
    ValueError, an item that is not a Design TypeError."""

class OligoStructure:
    """The most stable structure of an oligo check (hairpin, homodimer, heterodimer,
    end_stability), as Primer3 computes it and the design's checks report it."""

    @property
    def tm(self) -> float:
        """°C: the structure's melting temperature; 0 when nothing forms or it melts below 0 °C."""
    @property
    def dg_kcal(self) -> float:
        """ΔH − TΔS at the structure temperature, kcal/mol."""
    @property
    def dg_cal(self) -> float:
        """The same ΔG in cal/mol, as ntthal and Primer3's Python binding (its dg) give it."""
    @property
    def three_prime(self) -> bool:
        """One of an oligo's three 3'-terminal bases is paired."""
    @property
    def found(self) -> bool:
        """A structure forms (Primer3's structure_found)."""
    @property
    def pairs(self) -> tuple[tuple[int, int], ...]:
        """The paired bases, from 0: (first, second) oligo positions for a duplex, (5', 3')
        positions for a hairpin."""
    @property
    def drawing(self) -> str:
        """The structure drawn in three lines; empty lines when nothing forms."""
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

def hairpin(
    oligo: str | bytes,
    /,
    *,
    monovalent: float | None = None,
    divalent: float | None = None,
    dntp: float | None = None,
    oligo_nm: float | None = None,
    structure_temperature: float | None = None,
) -> OligoStructure:
    """The oligo folded on itself (ntthal -a HAIRPIN, Primer3's calc_hairpin).

    The oligo is read as calc_tm reads it (RNA or DNA letters, U as T, any case, blanks
    ignored), 2 to 60 letters; the conditions are design()'s, None for primer3_core's defaults
    (50 mM, 1.5 mM, 0.6 mM, 50 nM, 37 °C). Raises RefusalError for an oligo it cannot check,
    ValueError for a condition that cannot be used, OSError when Primer3's parameter tables
    cannot be read."""

def homodimer(
    oligo: str | bytes,
    /,
    *,
    monovalent: float | None = None,
    divalent: float | None = None,
    dntp: float | None = None,
    oligo_nm: float | None = None,
    structure_temperature: float | None = None,
) -> OligoStructure:
    """Two copies of the oligo paired in any alignment (ntthal -a ANY, Primer3's
    calc_homodimer); three_prime when a 3' end of either copy is paired. Oligo and conditions
    as hairpin() takes them."""

def heterodimer(
    first: str | bytes,
    second: str | bytes,
    /,
    *,
    monovalent: float | None = None,
    divalent: float | None = None,
    dntp: float | None = None,
    oligo_nm: float | None = None,
    structure_temperature: float | None = None,
) -> OligoStructure:
    """Two oligos paired in any alignment, the first 5'→3' over the second 3'→5' (ntthal -a
    ANY, Primer3's calc_heterodimer); three_prime when a 3' end of either is paired. Oligos and
    conditions as hairpin() takes them."""

def end_stability(
    first: str | bytes,
    second: str | bytes,
    /,
    *,
    monovalent: float | None = None,
    divalent: float | None = None,
    dntp: float | None = None,
    oligo_nm: float | None = None,
    structure_temperature: float | None = None,
) -> OligoStructure:
    """The most stable duplex of two oligos that pairs the first one's 3'-terminal base (ntthal
    -a END1, Primer3's calc_end_stability). Oligos and conditions as hairpin() takes them."""

def calc_tm(sequence: str, /) -> float:
    """The engine's nearest-neighbour Tm (°C) of an oligo paired with its complement, as the
    report prints it: one decimal, so f"{tm:.1f}" is the report's text ('58.5'). RNA or DNA
    letters (U read as T), any case, blanks ignored. Raises RefusalError (a ValueError) for
    another character (kind INVALID_CHARACTER, with its position), no letters (NO_SEQUENCE) or
    a single letter (TOO_SHORT), and RunTimeError for 32,768 letters or more (6 "Overflow")."""
