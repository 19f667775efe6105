// Fuzz target: two random oligos of 1 to 60 letters (other bytes mapped onto A, C, G, T, a
// newline between them) through every fold of the structure model. No crash, and every reported
// value finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "thermo/structure_model.h"

namespace loopwright::thermo {
namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckFolding(const Folding& folding) {
  if (!folding.found) return;
  Require(std::isfinite(folding.enthalpy) && std::isfinite(folding.entropy));
  Require(std::isfinite(folding.celsius) && std::isfinite(folding.free_energy));
  Require(!folding.pairs.empty());
}

void CheckStructure(const Structure& structure) {
  Require(std::isfinite(structure.tm) && std::isfinite(structure.dg) && structure.tm >= 0);
}

void CheckOligos(const std::string& first, const std::string& second) {
  static const ThermoParameters parameters = ThermoParameters::Load();
  static const StructureModel model(parameters);
  CheckFolding(model.FoldHairpin(first));
  CheckStructure(model.Hairpin(first));
  for (DimerMode mode : {DimerMode::Any, DimerMode::End1, DimerMode::End2}) {
    CheckFolding(model.FoldDimer(first, second, mode));
    CheckStructure(model.Dimer(first, second, mode).First());
    CheckStructure(model.Dimer(first, first, mode).First());
  }
  // Both duplexes from one computation are those of two.
  const DimerFoldings both = model.FoldDimerAnyAndEnd(first, second);
  Require(both.any.found == model.FoldDimer(first, second, DimerMode::Any).found);
  Require(both.any.enthalpy == model.FoldDimer(first, second, DimerMode::Any).enthalpy);
  Require(both.end.entropy == model.FoldDimer(first, second, DimerMode::End1).entropy);
}

}  // namespace
}  // namespace loopwright::thermo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string oligos[2];
  int which = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      if (++which == 2) break;
      continue;
    }
    char letter = static_cast<char>(data[i]);
    if (letter != 'A' && letter != 'C' && letter != 'G' && letter != 'T')
      letter = "ACGT"[data[i] & 3];
    if (oligos[which].size() < 60) oligos[which].push_back(letter);
  }
  if (oligos[0].empty()) return 0;
  if (oligos[1].empty()) oligos[1] = oligos[0];
  loopwright::thermo::CheckOligos(oligos[0], oligos[1]);
  return 0;
}
