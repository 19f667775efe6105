#pragma once

#include <pybind11/pybind11.h>

#include <string_view>

#include "core/text.h"

namespace loopwright::python {

/// The text as a Python str.
pybind11::str ToPython(TextView text);
pybind11::str ToPython(std::string_view utf8);

/// The UTF-8 text as a Text, written into `storage` so that its allocation is reused.
TextView ToText(std::string_view utf8, Text& storage);

}  // namespace loopwright::python
