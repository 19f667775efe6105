#include "export/uno_message.h"

#include <regex>

namespace loopwright {

std::string WithoutSourceLocation(std::string_view message) {
  static const std::regex source_location(R"((^|\s+)at \S+:\d+\s*$)");
  return std::regex_replace(std::string(message), source_location, "");
}

}  // namespace loopwright
