#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "design/primer_design.h"
#include "thermo/assay_reactions.h"
#include "thermo/assay_structures.h"
#include "thermo/check_verdicts.h"
#include "thermo/structure_conditions.h"
#include "thermo/thermo_parameters.h"

namespace loopwright {

struct DesignOutcome;

/// What the structure checks of designs are asked for: the conditions in which they are found
/// and given Primer3's numbers, the assay's reactions in which they are judged, and the
/// thresholds from which they warn.
struct StructureOptions {
  thermo::StructureConditions conditions;
  thermo::AssayReactions reactions;
  thermo::VerdictThresholds thresholds;

  friend bool operator==(const StructureOptions&, const StructureOptions&) = default;
};

/// How many values StructureOptions holds.
inline constexpr std::size_t StructureOptionCount = 18;

/// How messages name StructureOptions' values, in the order of StructureOptionValues.
using StructureOptionNames = std::array<std::string_view, StructureOptionCount>;

/// What a value of StructureOptions is, for checking it.
enum class StructureValueKind { Cations, Dntps, Oligo, Temperature, Percent };

/// For each set of conditions (Primer3's, the RT step's, the PCR's), where its five values
/// start among StructureOptionValues.
inline constexpr std::size_t ConditionsStarts[] = {0, 6, 11};

/// Pointers to the options' values (const or not, as the options are), for checks and front
/// ends that take them one by one: Primer3's conditions (monovalent cations, divalent cations,
/// dNTPs, oligo, structure temperature) and the Tm floor; the RT step's and the PCR's
/// conditions in the same order; the product and efficiency thresholds.
template <typename Options>
auto StructureOptionValues(Options& options) {
  auto& c = options.conditions;
  auto& rt = options.reactions.rt;
  auto& pcr = options.reactions.pcr;
  auto& t = options.thresholds;
  return std::array{&c.monovalent_mm,
                    &c.divalent_mm,
                    &c.dntp_mm,
                    &c.oligo_nm,
                    &c.structure_celsius,
                    &t.tm_floor,
                    &rt.monovalent_mm,
                    &rt.divalent_mm,
                    &rt.dntp_mm,
                    &rt.oligo_nm,
                    &rt.structure_celsius,
                    &pcr.monovalent_mm,
                    &pcr.divalent_mm,
                    &pcr.dntp_mm,
                    &pcr.oligo_nm,
                    &pcr.structure_celsius,
                    &t.product_percent,
                    &t.efficiency_percent};
}

/// The kinds of StructureOptionValues' values, in their order.
inline constexpr std::array<StructureValueKind, StructureOptionCount> StructureValueKinds = [] {
  using K = StructureValueKind;
  std::array<K, StructureOptionCount> kinds{};
  for (const std::size_t start : ConditionsStarts) {
    kinds[start] = kinds[start + 1] = K::Cations;
    kinds[start + 2] = K::Dntps;
    kinds[start + 3] = K::Oligo;
    kinds[start + 4] = K::Temperature;
  }
  kinds[5] = K::Temperature;
  kinds[16] = kinds[17] = K::Percent;
  return kinds;
}();

/// Why the options cannot be used, as "NAME VALUE: reason" for the first value that cannot;
/// empty when all can. Concentrations are finite and not negative, with some cations and some
/// oligo in each reaction; temperatures lie from 0 to 100 °C, thresholds from 0 to 100 %.
std::string StructureOptionsProblem(const StructureOptions& options,
                                    const StructureOptionNames& names);

/// Appends a Tm or ΔG as the outputs write it: two decimals, as primer3_core prints them,
/// and never "-0.00".
void AppendStructureNumber(std::string& out, double value);

/// Appends a share as the outputs write it: four significant digits, "0.2413", "1.2e-07".
void AppendFraction(std::string& out, double value);

/// The structure a design's check judged, drawn in three lines (thermo::DrawDuplex,
/// thermo::DrawHairpin) on the strands it pairs: the primers', their complements', or for
/// the RT primers' tails the RT primers'. The outcome's structures were checked.
std::array<std::string, 3> DrawCheck(const DesignOutcome& outcome, std::size_t check);

/// The number AppendStructureNumber prints, as a number: the value rounded to hundredths
/// (halves of the exact binary value to even, as printing rounds them), 0 where it prints
/// "0.00".
double RoundedStructureNumber(double value);

/// The longest forward primer whose structures are checked: Primer3 aligns no two oligos that
/// are both longer, and a primer's own checks pair it with itself.
inline constexpr std::size_t MaxCheckedPrimerLength = 60;

/// The structure checks of designs with the universal reverse primer, in one reaction.
/// Thread-safe.
class DesignStructureChecker {
 public:
  DesignStructureChecker(const thermo::ThermoParameters& parameters,
                         const StructureOptions& options);
  DesignStructureChecker(const DesignStructureChecker&) = delete;
  DesignStructureChecker& operator=(const DesignStructureChecker&) = delete;

  const StructureOptions& Options() const { return options_; }
  /// The model in the options' PCR, in which cross-reactivity is judged.
  const thermo::StructureModel& PcrModel() const { return pcr_model_; }

  /// Puts the checks of the outcome's design, their verdicts and the names of those that warn
  /// into the outcome, or, for a forward primer longer than MaxCheckedPrimerLength, its error.
  void Check(DesignOutcome& outcome) const;

  /// The checks of a forward primer with an RT primer, with their verdicts; the primers in
  /// DNA letters, the forward primer at most MaxCheckedPrimerLength long.
  thermo::AssayStructures Structures(std::string_view forward, std::string_view rt) const;
  thermo::AssayVerdicts Judge(const thermo::AssayStructures& structures, std::size_t forward_length,
                              std::size_t rt_length) const;

 private:
  StructureOptions options_;
  thermo::StructureModel model_;
  thermo::StructureModel pcr_model_;
  thermo::AssayStructureChecker checker_;
};

}  // namespace loopwright
