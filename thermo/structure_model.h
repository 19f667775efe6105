#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "thermo/structure_conditions.h"
#include "thermo/thermo_parameters.h"

namespace loopwright::thermo {

/// Which duplexes of two oligos count: any, or only those in which the 3'-terminal base of
/// the first (End1) or of the second (End2) oligo is paired.
enum class DimerMode { Any, End1, End2 };

/// A structure as a primer check reports it.
struct Structure {
  double tm = 0;             ///< °C; 0 when nothing forms or the Tm is below zero
  double dg = 0;             ///< kcal/mol at the structure temperature
  bool three_prime = false;  ///< one of the oligo's three 3'-terminal bases is paired
};

/// A duplex of two oligos, with each oligo's own 3'-end flag.
struct DimerStructure {
  double tm = 0;
  double dg = 0;
  bool first_three_prime = false;
  bool second_three_prime = false;

  Structure First() const { return {tm, dg, first_three_prime}; }
  Structure Second() const { return {tm, dg, second_three_prime}; }
};

/// The chosen structure in full, as ntthal prints it.
struct Folding {
  bool found = false;
  double enthalpy = 0;     ///< cal/mol
  double entropy = 0;      ///< cal/(K·mol), salt correction included
  double celsius = 0;      ///< the melting temperature, negative when the structure never forms
  double free_energy = 0;  ///< cal/mol at the structure temperature
  /// Paired bases: (first, second) oligo positions for a duplex, (5', 3') for a hairpin.
  std::vector<std::pair<int, int>> pairs;
};

/// Primer3's thermodynamic alignment: the structure of highest melting temperature, built
/// from nearest-neighbour stacks, single mismatches, bulges, internal and hairpin loops,
/// terminal mismatches and dangling ends, without multiloops. Oligos are DNA letters A, C,
/// G and T, upper case. Thread-safe.
class StructureModel {
 public:
  explicit StructureModel(const ThermoParameters& parameters,
                          const StructureConditions& conditions = {});

  /// The oligo folded on itself.
  Folding FoldHairpin(std::string_view oligo) const;
  /// Two oligos paired antiparallel: the first 5'→3' over the second 3'→5'.
  Folding FoldDimer(std::string_view first, std::string_view second, DimerMode mode) const;

  Structure Hairpin(std::string_view oligo) const;
  DimerStructure Dimer(std::string_view first, std::string_view second, DimerMode mode) const;

  const StructureConditions& Conditions() const { return conditions_; }

 private:
  /// What the choice between alternatives divides by: Primer3 compares melting temperatures
  /// (H + init H) / (S + init S + R ln c) of the parts built so far.
  struct Reference {
    double init_enthalpy;
    double init_entropy;
    double concentration_entropy;
  };
  enum ReferenceKind { kDuplex, kSymmetricDuplex, kMonomer, kReferenceKinds };

  /// The end of a helix: pair p·q, p's 3' neighbour x and q's 5' neighbour y (4: none).
  Energy HelixEnd(int reference, Base p, Base q, int x, int y) const {
    return helix_ends_[reference][((p * 4 + q) * 5 + x) * 5 + y];
  }
  Energy ChooseHelixEnd(const Reference& reference, Base p, Base q, int x, int y) const;
  double Temperature(const Reference& reference, Energy energy) const;
  double FreeEnergy(const Reference& reference, Energy energy) const;
  Energy LoopBetween(int u, int v, Base p0, Base x0, Base q0, Base y0, Base p1, Base x1, Base q1,
                     Base y1) const;
  Energy HairpinLoop(const Base* s, int i, int j) const;

  StructureConditions conditions_;
  ThermoParameters parameters_;
  double kelvin_;
  double salt_entropy_;
  Reference references_[kReferenceKinds];
  std::vector<Energy> helix_ends_[kReferenceKinds];
};

}  // namespace loopwright::thermo
