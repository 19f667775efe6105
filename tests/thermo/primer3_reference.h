#pragma once

#include <optional>
#include <string>

namespace loopwright::thermo {

/// What ntthal prints for one structure.
struct Primer3Structure {
  double enthalpy;  // cal/mol
  double entropy;   // cal/(K·mol)
  double celsius;
};

/// Runs Primer3's ntthal with `arguments` (mode, conditions, -s1 ..., -s2 ...); nothing when
/// it finds no structure.
std::optional<Primer3Structure> RunNtthal(const std::string& arguments);

}  // namespace loopwright::thermo
