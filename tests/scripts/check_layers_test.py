"""scripts/check-layers on small trees of its own: a tree within its layers passes, and each
include planted across a layer's rule fails with the file, the line and the rule.

Usage: check_layers_test.py CHECK_LAYERS
"""

import pathlib
import subprocess
import sys
import tempfile

CHECK_LAYERS = sys.argv[1]

# A tree that keeps every rule, with what the check must not take for a broken one: an
# include of a generated header, a commented-out include, Qt and moc output in ui/ and
# tests/ui, the shared test code, and a benchmark of several layers.
CLEAN = {
    "core/text.h": '#pragma once\n#include <string>\n',
    "design/report.cpp": '#include "design/report.h"\n#include "core/text.h"\n'
                         '#include "version_record.h"\n',
    "thermo/model.cpp": '#include "core/text.h"\n// #include "design/report.h" would be wrong\n',
    "batch/table.h": '#include "design/report.h"\n#include "thermo/model.h"\n',
    "export/cells.cpp": '#include "design/cells.h"\n',
    "cli/main.cpp": '#include "batch/table.h"\n#include "export/cells.h"\n#include <CLI/CLI.hpp>\n',
    "python/module.cpp": '#include <pybind11/pybind11.h>\n#include "batch/table.h"\n'
                         '#include "thermo/model.h"\n',
    "ui/form.cpp": '#include <QWidget>\n#include "ui/form.h"\n#include "export/cells.h"\n',
    "tests/ui/form_test.cpp": '#include <QtTest/QTest>\n#include "tests/support/example.h"\n'
                              '#include "form_test.moc"\n',
    "tests/cli/main_test.cpp": '#include "cli/main.h"\n#include "batch/table.h"\n'
                               '#include "tests/support/example.h"\n',
    "tests/support/example.h": '#include "design/report.h"\n',
    "tests/fuzz/input_fuzz.cpp": '#include "cli/reader.h"\n',
    "bench/table_bench.cpp": '#include "batch/table.h"\n',
    "docs/example.cpp": '#include "cli/main.h"\n',  # not a folder CMake builds
}

# Each case: files added to the clean tree, and what the check must list.
CASES = [
    ("a front end's table from another front end",
     {"python/module.cpp": '#include "batch/table.h"\n#include "cli/design_table.h"\n'},
     ['python/module.cpp:2: includes "cli/design_table.h": python/ may include python/, xlsx/, '
      'batch/, thermo/, design/, core/']),
    ("the engine reaching for the export",
     {"batch/json.cpp": '#include "batch/json.h"\n\n#include "export/cells.h"\n'},
     ['batch/json.cpp:3: includes "export/cells.h": batch/ may include batch/, design/, '
      'thermo/, core/']),
    ("a layer including one above it, and a front end sideways",
     {"core/strand.cpp": '#include "design/report.h"\n',
      "ui/window.cpp": '  #  include "cli/main.h"\n'},
     ['core/strand.cpp:1: includes "design/report.h": core/ may include core/',
      'ui/window.cpp:1: includes "cli/main.h": ui/ may include ui/, xlsx/, batch/, export/, '
      'design/, thermo/, core/']),
    ("Qt outside ui/",
     {"design/box.h": '#pragma once\n#include <QString>\n',
      "tests/design/box_test.cpp": '#include <QtCore/QObject>\n',
      "cli/progress.cpp": '#include "moc_progress.cpp"\n'},
     ['design/box.h:2: includes <QString>: only ui/ and tests/ui include Qt',
      'tests/design/box_test.cpp:1: includes <QtCore/QObject>: only ui/ and tests/ui include Qt',
      'cli/progress.cpp:1: includes "moc_progress.cpp": only ui/ and tests/ui include Qt']),
    ("tests following their folder's rule",
     {"tests/batch/table_test.cpp": '#include "batch/table.h"\n#include "cli/main.h"\n',
      "core/fixture.h": '#include "tests/support/example.h"\n'},
     ['tests/batch/table_test.cpp:2: includes "cli/main.h": tests/batch/ may include batch/, '
      'design/, thermo/, core/, tests/',
      'core/fixture.h:1: includes "tests/support/example.h": core/ may include core/']),
    ("C++ files where no rule says what they may include",
     {"plugins/CMakeLists.txt": "add_library(plugins STATIC plugin.cpp)\n",
      "plugins/plugin.cpp": '#include "core/text.h"\n',
      "tests/plugins/plugin_test.cpp": '#include "core/text.h"\n'},
     ["plugins/: C++ files in a folder with no rule in scripts/check-layers",
      "tests/plugins/: C++ files in a folder with no rule in scripts/check-layers"]),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return subprocess.run([sys.executable, CHECK_LAYERS, root], capture_output=True,
                              text=True)


failures = []
clean = run(CLEAN)
if clean.returncode != 0 or clean.stdout.count("\n") != 1:
    failures.append(f"the clean tree: exit {clean.returncode}\n{clean.stdout}{clean.stderr}")
for title, planted, expected in CASES:
    result = run({**CLEAN, **planted})
    listed = sorted(result.stdout.splitlines())
    if result.returncode != 1 or listed != sorted(expected):
        failures.append(f"{title}: exit {result.returncode}, listed\n  " + "\n  ".join(listed) +
                        "\nexpected\n  " + "\n  ".join(expected))
print("\n\n".join(failures) or f"the clean tree and {len(CASES)} planted trees as expected")
sys.exit(1 if failures else 0)
