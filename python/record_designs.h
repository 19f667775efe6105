#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "core/run_time_error.h"

namespace loopwright::python {

/// Sets Python's error from the C++ exception being handled, as pybind11 and the module's
/// translator would: for functions that take their arguments from CPython directly. An
/// engine's run-time error becomes a loopwright.RunTimeError with its number and description.
void SetPythonError();

/// design() and Batch, which design_many designs its chunks with.
void BindRecordDesigns(pybind11::module_& module);

}  // namespace loopwright::python
