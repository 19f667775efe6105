#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>

#include "batch/design_structures.h"

namespace loopwright::python {

/// The structure arguments of design() and design_many(): whether to check, and the
/// conditions and warning line, None where the default holds.
struct StructureArguments {
  bool structures = false;
  std::optional<double> monovalent, divalent, dntp, oligo_nm, structure_temperature,
      structure_warning;
};

/// The checker the arguments ask for; null without `structures`. Checkers of recent options
/// are kept, so that design() called in a loop builds one once. Raises ValueError for a
/// condition given without `structures` or one that cannot be used, OSError when Primer3's
/// parameter tables cannot be read.
std::shared_ptr<const DesignStructureChecker> StructureCheckerFor(
    const StructureArguments& arguments);

}  // namespace loopwright::python
