#include "batch/design_structures.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "batch/record_design.h"
#include "core/text.h"
#include "thermo/structure_drawing.h"

namespace loopwright {

namespace {

std::string Named(std::string_view name, double value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%g", value);
  return std::string(name) + " " + digits;
}

}  // namespace

std::string StructureOptionsProblem(const StructureOptions& options,
                                    const StructureOptionNames& names) {
  std::array<double, StructureOptionCount> values;
  for (std::size_t i = 0; const double* value : StructureOptionValues(options))
    values[i++] = *value;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!std::isfinite(values[i])) return Named(names[i], values[i]) + ": not a finite number";
  }
  using K = StructureValueKind;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const K kind = StructureValueKinds[i];
    if ((kind == K::Cations || kind == K::Dntps || kind == K::Oligo) && values[i] < 0) {
      return Named(names[i], values[i]) + ": a concentration cannot be negative";
    }
    if (kind == K::Oligo && values[i] == 0) {
      return Named(names[i], 0) + ": the oligos need a concentration above 0";
    }
  }
  for (const std::size_t start : ConditionsStarts) {
    const thermo::StructureConditions conditions{
        values[start], values[start + 1], values[start + 2], values[start + 3], values[start + 4]};
    if (thermo::EquivalentMonovalentMm(conditions) <= 0) {
      return Named(names[start], values[start]) + " with " +
             Named(names[start + 1], values[start + 1]) + " and " +
             Named(names[start + 2], values[start + 2]) +
             ": no free cations; give monovalent cations, or more divalent cations than dNTPs";
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const K kind = StructureValueKinds[i];
    if (kind == K::Temperature && (values[i] < 0 || values[i] > 100)) {
      return Named(names[i], values[i]) + ": give a temperature from 0 to 100 °C";
    }
    if (kind == K::Percent && (values[i] < 0 || values[i] > 100)) {
      return Named(names[i], values[i]) + ": give a share from 0 to 100 %";
    }
  }
  return {};
}

void AppendStructureNumber(std::string& out, double value) {
  // Below half a hundredth a value prints as zero, with no sign.
  if (std::fabs(value) < 0.005) value = 0;
  // printf rounds as to_chars does (from the exact binary value), which Emscripten's C++
  // library cannot print with a precision; the locale's decimal mark, whatever it is, stands
  // between the whole part and the last two digits and is written as a point.
  char digits[400];
  const int length = std::snprintf(digits, sizeof digits, "%.2f", value);
  const std::string_view printed(digits, static_cast<std::size_t>(length));
  const std::size_t whole = printed.find_first_not_of("-0123456789");
  if (whole == printed.npos) {  // inf, nan
    out.append(printed);
    return;
  }
  out.append(printed.substr(0, whole));
  out += '.';
  out.append(printed.substr(printed.size() - 2));
}

void AppendFraction(std::string& out, double value) {
  char digits[32];
  out.append(digits, static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%.4g", value)));
}

std::array<std::string, 3> DrawCheck(const DesignOutcome& outcome, std::size_t check) {
  const thermo::StructureCheck& c = thermo::StructureChecks[check];
  const thermo::AssayStructures& structures = *outcome.structures;
  const thermo::Structure& structure =
      outcome.verdicts[check].rt_tails ? structures.rt_tail_dimer : structures.*c.member;
  const auto dna = [&](thermo::Oligo oligo) {
    std::string letters;
    AppendUtf8(letters, oligo == thermo::Oligo::Forward   ? outcome.design.forward_primer
                        : oligo == thermo::Oligo::Reverse ? outcome.design.reverse_primer
                                                          : outcome.design.rt_primer);
    return structure.complements ? thermo::ReverseComplement(letters) : letters;
  };
  if (c.kind == thermo::CheckKind::Hairpin)
    return thermo::DrawHairpin(structure.pairs, dna(c.first));
  return thermo::DrawDuplex(structure.pairs, dna(c.first), dna(c.second));
}

double RoundedStructureNumber(double value) {
  if (std::fabs(value) < 0.005) return 0;
  // 100 * value is hundredths + error exactly, the error below half a unit in the last place
  // of hundredths, and hundredths - rounded is exact: the error can move the rounding only
  // where hundredths lies on a half, and there decides it as the exact value does.
  const double hundredths = value * 100;
  const double error = std::fma(value, 100, -hundredths);
  double rounded = std::nearbyint(hundredths);
  const double from_rounded = hundredths - rounded;
  if (from_rounded == 0.5 && error > 0) rounded += 1;
  if (from_rounded == -0.5 && error < 0) rounded -= 1;
  // The quotient is correctly rounded: the double a full parse of the printed text gives.
  return rounded / 100;
}

DesignStructureChecker::DesignStructureChecker(const thermo::ThermoParameters& parameters,
                                               const StructureOptions& options)
    : options_(options),
      model_(parameters, options.conditions),
      pcr_model_(parameters, options.reactions.pcr),
      checker_(model_, ToUtf8(UniversalReversePrimer)) {}

void DesignStructureChecker::Check(DesignOutcome& outcome) const {
  thread_local std::string forward, rt;
  forward.clear();
  rt.clear();
  AppendUtf8(forward, outcome.design.forward_primer);
  AppendUtf8(rt, outcome.design.rt_primer);
  if (forward.size() > MaxCheckedPrimerLength) {
    outcome.refusal = Refusal{RefusalKind::TooLong,
                              "the forward primer has " + std::to_string(forward.size()) +
                                  " letters; structures are checked for primers of at most " +
                                  std::to_string(MaxCheckedPrimerLength) + " (Primer3's limit)"};
    return;
  }
  outcome.structures.emplace(Structures(forward, rt));
  outcome.verdicts = Judge(*outcome.structures, forward.size(), rt.size());
  outcome.structure_warnings = thermo::WarningNames(outcome.verdicts);
  // Alternatives change the forward primer only: they are looked for where it takes part in a
  // check that warns.
  for (std::size_t i = 0; i < thermo::StructureCheckCount; ++i) {
    const thermo::StructureCheck& check = thermo::StructureChecks[i];
    if (outcome.verdicts[i].warns &&
        (check.first == thermo::Oligo::Forward || check.second == thermo::Oligo::Forward)) {
      outcome.alternatives = FindAlternatives(outcome.design, *this);
      break;
    }
  }
}

thermo::AssayStructures DesignStructureChecker::Structures(std::string_view forward,
                                                           std::string_view rt) const {
  return checker_.Check(forward, rt);
}

thermo::AssayVerdicts DesignStructureChecker::Judge(const thermo::AssayStructures& structures,
                                                    std::size_t forward_length,
                                                    std::size_t rt_length) const {
  const thermo::AssayOligoLengths lengths{static_cast<int>(forward_length),
                                          static_cast<int>(std::size(UniversalReversePrimer) - 1),
                                          static_cast<int>(rt_length)};
  return thermo::JudgeAssay(structures, lengths, options_.conditions, options_.reactions,
                            options_.thresholds);
}

}  // namespace loopwright
