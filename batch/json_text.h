#pragma once

#include <string>
#include <string_view>

#include "core/text.h"

namespace loopwright {

/// Appends a JSON string: quoted, with quotes, backslashes and control characters escaped.
/// Bytes that are not UTF-8 become U+FFFD, so the output is always valid JSON.
void AppendJsonString(std::string& out, std::string_view utf8);
void AppendJsonString(std::string& out, TextView text);

}  // namespace loopwright
