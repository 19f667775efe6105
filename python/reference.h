#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "batch/reference_set.h"

namespace loopwright::python {

/// A reference set of mature microRNAs and the file it was read from.
struct Reference {
  std::string path;
  ReferenceSet set;
};

/// The reference set that names are looked up in when the caller gives none: the one the
/// command line uses, read on first need; null when it is not installed.
const ReferenceSet* DefaultNames();

/// Reference and ReferenceEntry.
void BindReference(pybind11::module_& module);

}  // namespace loopwright::python
