"""What the Python module's tests share: the command line to compare with, the worked example,
random microRNAs and reference sets."""
import json
import os
import random
import subprocess
from pathlib import Path

import pytest

# The reference set the build installs and looks names up in by default.
DEFAULT_REFERENCE = Path(os.environ["LOOPWRIGHT_DEFAULT_MIRBASE"])

# A hand-made reference set: two species, a family whose members differ near the 5' end,
# and letters in both alphabets and cases.
SMALL_REFERENCE = """\
>hsa-miR-21-5p MIMAT0000076 Homo sapiens miR-21-5p
UAGCUUAUCAGACUGAUGUUGA
>hsa-let-7a-5p MIMAT0000062 Homo sapiens let-7a-5p
UGAGGUAGUAGGUUGUAUAGUU
>hsa-let-7f-5p MIMAT0000067 Homo sapiens let-7f-5p
ugagguaguagauuguauaguu
>hsa-let-7e-5p MIMAT0000066 Homo sapiens let-7e-5p
TGAGGTAGGAGGTTGTATAGTT
>mmu-let-7a-5p MIMAT0000521 Mus musculus let-7a-5p
UGAGGUAGUAGGUUGUAUAGUU
>mmu-let-7x-5p MIMAT9999999 Mus musculus let-7x-5p
UGAGGUAGUAGGUUGUAUCGUU
"""


def run_cli(*arguments, input_text=None, check=True):
    """Runs loopwright-cli; returns its completed process, output as text."""
    return subprocess.run([os.environ["LOOPWRIGHT_CLI"], *map(str, arguments)], input=input_text,
                          capture_output=True, text=True, check=check)


def random_mirnas(count, seed, shortest=6, longest=40):
    """Random microRNAs of the given lengths, in RNA letters."""
    generator = random.Random(seed)
    return ["".join(generator.choice("ACGU") for _ in range(generator.randint(shortest, longest)))
            for _ in range(count)]


def write_fasta(path, records):
    """Writes (name, sequence) pairs as FASTA."""
    path.write_text("".join(f">{name}\n{sequence}\n" for name, sequence in records))
    return path


@pytest.fixture(scope="session")
def worked_example():
    """The shared worked example: mirna, report, spans (with the characters each covers) and
    cells, as tests/support spells them."""
    run = subprocess.run([os.environ["LOOPWRIGHT_WORKED_EXAMPLE"]], capture_output=True,
                         text=True, check=True)
    return json.loads(run.stdout)


@pytest.fixture
def small_reference(tmp_path):
    path = tmp_path / "small.fa"
    path.write_text(SMALL_REFERENCE)
    return path


@pytest.fixture(scope="session")
def default_reference_path():
    if not DEFAULT_REFERENCE.exists():
        pytest.skip(f"the default reference set {DEFAULT_REFERENCE} is not installed")
    return DEFAULT_REFERENCE
