#pragma once

#include <string>
#include <string_view>

namespace loopwright {

/// The text with its ASCII letters in lower case, for comparing names and headers letter
/// case aside.
inline std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

}  // namespace loopwright
