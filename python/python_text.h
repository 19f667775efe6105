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

/// The UTF-8 text of a str, valid while the str lives; throws when it has none (a lone
/// surrogate).
std::string_view Utf8Of(pybind11::handle str);

}  // namespace loopwright::python
