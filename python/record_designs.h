#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "core/run_time_error.h"

namespace loopwright::python {

/// The Python exception of an engine's run-time error: a loopwright.RunTimeError with the
/// error's number and description.
pybind11::object RunTimeErrorOf(const RunTimeError& error, const std::string& message);

/// design() and Batch, which design_many designs its chunks with.
void BindRecordDesigns(pybind11::module_& module);

}  // namespace loopwright::python
