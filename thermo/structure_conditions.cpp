#include "thermo/structure_conditions.h"

#include <cmath>

namespace loopwright::thermo {

double EquivalentMonovalentMm(const StructureConditions& conditions) {
  const double free_magnesium = conditions.divalent_mm - conditions.dntp_mm;
  if (free_magnesium <= 0) return conditions.monovalent_mm;
  return conditions.monovalent_mm + 120 * std::sqrt(free_magnesium);
}

double SaltEntropyPerStep(const StructureConditions& conditions) {
  return 0.368 * std::log(EquivalentMonovalentMm(conditions) / 1000);
}

}  // namespace loopwright::thermo
