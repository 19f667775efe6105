#include "tests/thermo/primer3_reference.h"

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <stdexcept>

namespace loopwright::thermo {

std::optional<Primer3Structure> RunNtthal(const std::string& arguments) {
  const std::string command = "ntthal " + arguments + " 2>&1";
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string output;
  std::array<char, 4096> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) output += buffer.data();
  static const std::regex values(R"(dS = (\S+)\s+dH = (\S+)\s+dG = (\S+)\s+t = (\S+))");
  std::smatch match;
  if (std::regex_search(output, match, values)) {
    return Primer3Structure{std::stod(match[2]), std::stod(match[1]), std::stod(match[4])};
  }
  if (output.find("No secondary structure") != std::string::npos) return std::nullopt;
  throw std::runtime_error(command + " printed: " + output);
}

}  // namespace loopwright::thermo
