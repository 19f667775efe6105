#include "thermo/structure_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace loopwright::thermo {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr int NoBase = 4;
/// Loops hold at most this many unpaired bases, as in Primer3's default.
constexpr int MaxLoop = 30;

// SantaLucia & Hicks (2004): duplex initiation, the penalty for each helix end closed by an
// A·T pair, and the internal-loop asymmetry of 0.3 kcal/mol per base, an entropy at 37 °C.
constexpr Energy DuplexInitiation{200, -5.7};
constexpr Energy TerminalAtPenalty{2200, 6.9};
constexpr double AsymmetryEntropy = -300 / 310.15;

Energy operator+(Energy x, Energy y) { return {x.enthalpy + y.enthalpy, x.entropy + y.entropy}; }

bool Pairs(Base a, Base b) { return a + b == 3; }

/// The penalty of a helix end closed by the pair a·b when it is A·T or T·A.
Energy AtPenalty(Base a, Base b) {
  return (a == 0 && b == 3) || (a == 3 && b == 0) ? TerminalAtPenalty : Energy{};
}

std::vector<Base>& Encode(std::string_view oligo, std::vector<Base>& codes, bool reversed) {
  codes.resize(oligo.size());
  for (std::size_t k = 0; k < oligo.size(); ++k) {
    Base code;
    switch (oligo[k]) {
      case 'A': code = 0; break;
      case 'C': code = 1; break;
      case 'G': code = 2; break;
      case 'T': code = 3; break;
      default:
        throw std::invalid_argument("an oligo holds only A, C, G and T, not \"" +
                                    std::string(oligo) + "\"");
    }
    codes[reversed ? oligo.size() - 1 - k : k] = code;
  }
  return codes;
}

/// Scratch tables of one dynamic programme, kept per thread between calls.
struct Tables {
  std::vector<Base> first, second;
  std::vector<double> enthalpy, entropy;
  std::vector<int> from;

  void Reset(std::size_t cells) {
    enthalpy.assign(cells, Infinity);
    entropy.assign(cells, 0);
    from.assign(cells, -1);
  }
};

Tables& Scratch() {
  thread_local Tables tables;
  return tables;
}

/// Two copies of one self-complementary oligo.
bool IsSymmetric(std::string_view first, std::string_view second) {
  if (first != second) return false;
  for (std::size_t k = 0; k < first.size(); ++k) {
    const char c = first[first.size() - 1 - k];
    const char complement = c == 'A' ? 'T' : c == 'T' ? 'A' : c == 'C' ? 'G' : 'C';
    if (first[k] != complement) return false;
  }
  return true;
}

int LoopKey(const Base* s, int from, int to) {
  int key = 0;
  for (int k = from; k <= to; ++k) key = key * 4 + s[k];
  return key;
}

}  // namespace

StructureModel::StructureModel(const ThermoParameters& parameters,
                               const StructureConditions& conditions)
    : conditions_(conditions),
      parameters_(parameters),
      kelvin_(conditions.structure_celsius + CelsiusOffset),
      salt_entropy_(SaltEntropyPerStep(conditions)) {
  // Two different strands each at c count as c/4 in the mass action; two copies of one
  // self-complementary strand as c.
  const double strands = conditions.oligo_nm / 1e9;
  references_[kDuplex] = {DuplexInitiation.enthalpy, DuplexInitiation.entropy,
                          GasConstant * std::log(strands / 4)};
  references_[kSymmetricDuplex] = {DuplexInitiation.enthalpy, DuplexInitiation.entropy,
                                   GasConstant * std::log(strands)};
  references_[kMonomer] = {0, 0, 0};
  for (int kind = 0; kind < kReferenceKinds; ++kind) {
    helix_ends_[kind].resize(4 * 4 * 5 * 5);
    for (Base p = 0; p < 4; ++p) {
      for (Base q = 0; q < 4; ++q) {
        for (int x = 0; x <= NoBase; ++x) {
          for (int y = 0; y <= NoBase; ++y) {
            helix_ends_[kind][((p * 4 + q) * 5 + x) * 5 + y] =
                ChooseHelixEnd(references_[kind == kMonomer ? kDuplex : kind], p, q, x, y);
          }
        }
      }
    }
  }
}

double StructureModel::Temperature(const Reference& reference, Energy energy) const {
  return (energy.enthalpy + reference.init_enthalpy) /
         (energy.entropy + reference.init_entropy + reference.concentration_entropy);
}

double StructureModel::FreeEnergy(const Reference& reference, Energy energy) const {
  return energy.enthalpy + reference.init_enthalpy -
         kelvin_ * (energy.entropy + reference.init_entropy);
}

Energy StructureModel::ChooseHelixEnd(const Reference& reference, Base p, Base q, int x,
                                      int y) const {
  if (!Pairs(p, q)) return {Infinity, 0};
  const Energy bare = AtPenalty(p, q);
  Energy best = bare;
  double best_temperature = Temperature(reference, bare);
  // A dangling base or terminal mismatch counts only where it is stable on its own at the
  // structure temperature; among those, the end of highest melting temperature is taken.
  const auto consider = [&](Energy extra) {
    const Energy end = bare + extra;
    if (!std::isfinite(end.enthalpy) || !std::isfinite(end.entropy) ||
        end.enthalpy - kelvin_ * end.entropy >= 0) {
      return;
    }
    const double temperature = Temperature(reference, end);
    if (temperature > best_temperature) {
      best = end;
      best_temperature = temperature;
    }
  };
  if (x != NoBase && y != NoBase) {
    consider(parameters_.terminal_mismatch[ThermoParameters::Index(p, x, q, y)]);
    consider(parameters_.dangle_three_prime[ThermoParameters::Index(p, q, x)] +
             parameters_.dangle_five_prime[ThermoParameters::Index(p, q, y)]);
  } else if (x != NoBase) {
    consider(parameters_.dangle_three_prime[ThermoParameters::Index(p, q, x)]);
  } else if (y != NoBase) {
    consider(parameters_.dangle_five_prime[ThermoParameters::Index(p, q, y)]);
  }
  return best;
}

// The loop closed by an outer pair p0·q0 and an inner pair p1·q1, with u unpaired bases on
// p's strand and v on q's: x0 and y0 follow the outer pair into the loop, x1 and y1 precede
// the inner pair.
Energy StructureModel::LoopBetween(int u, int v, Base p0, Base x0, Base q0, Base y0, Base p1,
                                   Base x1, Base q1, Base y1) const {
  using P = ThermoParameters;
  if (u == 0 && v == 0) return parameters_.stack[P::Index(p0, p1, q0, q1)];
  if (u == 1 && v == 1) {
    return parameters_.stack_mismatch[P::Index(p0, x0, q0, y0)] +
           parameters_.stack_mismatch[P::Index(q1, y1, p1, x1)];
  }
  if (u == 0 || v == 0) {
    const int size = u + v;
    if (size == 1) return parameters_.bulge_loop[0] + parameters_.stack[P::Index(p0, p1, q0, q1)];
    return parameters_.bulge_loop[size - 1] + AtPenalty(p0, q0) + AtPenalty(p1, q1);
  }
  return parameters_.interior_loop[u + v - 1] + Energy{0, AsymmetryEntropy * std::abs(u - v)} +
         parameters_.loop_mismatch[P::Index(p0, x0, q0, y0)] +
         parameters_.loop_mismatch[P::Index(q1, y1, p1, x1)];
}

Energy StructureModel::HairpinLoop(const Base* s, int i, int j) const {
  const int size = j - i - 1;
  if (size < 3 || size > MaxLoop) return {Infinity, 0};
  const Energy loop = parameters_.hairpin_loop[size - 1];
  if (size == 3) return loop + parameters_.triloop[LoopKey(s, i, j)] + AtPenalty(s[i], s[j]);
  Energy energy =
      loop + parameters_.loop_mismatch[ThermoParameters::Index(s[i], s[i + 1], s[j], s[j - 1])];
  if (size == 4) energy = energy + parameters_.tetraloop[LoopKey(s, i, j)];
  return energy;
}

Folding StructureModel::FoldDimer(std::string_view first, std::string_view second,
                                  DimerMode mode) const {
  if (mode == DimerMode::End2) {
    Folding folding = FoldDimer(second, first, DimerMode::End1);
    for (auto& [x, y] : folding.pairs) std::swap(x, y);
    return folding;
  }
  Tables& t = Scratch();
  const Base* a = Encode(first, t.first, false).data();
  const Base* b = Encode(second, t.second, true).data();
  const int n1 = static_cast<int>(first.size());
  const int n2 = static_cast<int>(second.size());
  const int kind = IsSymmetric(first, second) ? kSymmetricDuplex : kDuplex;
  const Reference& reference = references_[kind];
  t.Reset(static_cast<std::size_t>(n1) * n2);
  double* h = t.enthalpy.data();
  double* s = t.entropy.data();
  int* from = t.from.data();

  // Cell (i, j) holds the chosen duplex whose last pair is first[i] with the j-th base of the
  // second oligo counted from its 3' end, salt aside: it starts there or extends an earlier
  // cell by a stack or a loop. Primer3 keeps the higher melting temperature, and lets a loop
  // in only where the duplex so far would be stable at the structure temperature.
  for (int i = 0; i < n1; ++i) {
    for (int j = 0; j < n2; ++j) {
      if (!Pairs(a[i], b[j])) continue;
      Energy best =
          HelixEnd(kind, b[j], a[i], j > 0 ? b[j - 1] : NoBase, i > 0 ? a[i - 1] : NoBase);
      double best_temperature = Temperature(reference, best);
      int best_from = -1;
      for (int i0 = i - 1; i0 >= 0 && i0 >= i - 1 - MaxLoop; --i0) {
        for (int j0 = j - 1; j0 >= 0 && (i - i0) + (j - j0) - 2 <= MaxLoop; --j0) {
          const int source = i0 * n2 + j0;
          if (!std::isfinite(h[source])) continue;
          const Energy candidate = Energy{h[source], s[source]} +
                                   LoopBetween(i - i0 - 1, j - j0 - 1, a[i0], a[i0 + 1], b[j0],
                                               b[j0 + 1], a[i], a[i - 1], b[j], b[j - 1]);
          if (!std::isfinite(candidate.enthalpy)) continue;
          const double temperature = Temperature(reference, candidate);
          const bool stack = i0 == i - 1 && j0 == j - 1;
          if (temperature > best_temperature && (stack || FreeEnergy(reference, candidate) < 0)) {
            best = candidate;
            best_temperature = temperature;
            best_from = source;
          }
        }
      }
      const int cell = i * n2 + j;
      h[cell] = best.enthalpy;
      s[cell] = best.entropy;
      from[cell] = best_from;
    }
  }

  int best_cell = -1;
  Energy best_total;
  double best_temperature = -Infinity;
  for (int i = mode == DimerMode::End1 ? n1 - 1 : 0; i < n1; ++i) {
    for (int j = 0; j < n2; ++j) {
      const int cell = i * n2 + j;
      if (!std::isfinite(h[cell])) continue;
      const Energy total =
          Energy{h[cell], s[cell]} + HelixEnd(kind, a[i], b[j], i + 1 < n1 ? a[i + 1] : NoBase,
                                              j + 1 < n2 ? b[j + 1] : NoBase);
      const double temperature = Temperature(reference, total);
      if (temperature > best_temperature) {
        best_temperature = temperature;
        best_total = total;
        best_cell = cell;
      }
    }
  }
  Folding folding;
  if (best_cell < 0) return folding;
  for (int cell = best_cell; cell >= 0; cell = from[cell]) {
    folding.pairs.emplace_back(cell / n2, n2 - 1 - cell % n2);
  }
  std::reverse(folding.pairs.begin(), folding.pairs.end());
  // The salt correction comes last, once for each step from one pair to the next.
  best_total.entropy += salt_entropy_ * static_cast<double>(folding.pairs.size() - 1);
  folding.found = true;
  folding.enthalpy = best_total.enthalpy + reference.init_enthalpy;
  folding.entropy = best_total.entropy + reference.init_entropy;
  folding.celsius = Temperature(reference, best_total) - CelsiusOffset;
  folding.free_energy = FreeEnergy(reference, best_total);
  return folding;
}

Folding StructureModel::FoldHairpin(std::string_view oligo) const {
  Tables& t = Scratch();
  const Base* q = Encode(oligo, t.first, false).data();
  const int n = static_cast<int>(oligo.size());
  t.Reset(static_cast<std::size_t>(n) * n);
  double* h = t.enthalpy.data();
  double* s = t.entropy.data();
  int* from = t.from.data();
  const auto free_energy = [this](Energy e) { return e.enthalpy - kelvin_ * e.entropy; };

  // Cell (i, j) holds the most stable structure at the structure temperature closed by the
  // pair (i, j), salt aside: a hairpin loop, or a stack, bulge or internal loop on an inner
  // pair.
  for (int i = n - 1; i >= 0; --i) {
    for (int j = i + 4; j < n; ++j) {
      if (!Pairs(q[i], q[j])) continue;
      Energy best = HairpinLoop(q, i, j);
      if (best.entropy > 0) best = {Infinity, 0};
      int best_from = -1;
      for (int k = i + 1; k <= i + 1 + MaxLoop && k < j; ++k) {
        for (int l = j - 1; l - k >= 4 && (k - i) + (j - l) - 2 <= MaxLoop; --l) {
          const int source = k * n + l;
          if (!std::isfinite(h[source])) continue;
          const Energy candidate =
              Energy{h[source], s[source]} + LoopBetween(k - i - 1, j - l - 1, q[i], q[i + 1], q[j],
                                                         q[j - 1], q[k], q[k - 1], q[l], q[l + 1]);
          if (!std::isfinite(candidate.enthalpy)) continue;
          if (!std::isfinite(best.enthalpy) || free_energy(candidate) < free_energy(best)) {
            best = candidate;
            best_from = source;
          }
        }
      }
      if (!std::isfinite(best.enthalpy)) continue;
      const int cell = i * n + j;
      h[cell] = best.enthalpy;
      s[cell] = best.entropy;
      from[cell] = best_from;
    }
  }

  // The outermost pair, with what dangles beyond it, gives the highest melting temperature.
  // A lone pair closing its hairpin loop does not count as a hairpin.
  using P = ThermoParameters;
  int best_cell = -1;
  Energy best_total;
  double best_temperature = -Infinity;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 4; j < n; ++j) {
      const int cell = i * n + j;
      if (!std::isfinite(h[cell]) || from[cell] < 0) continue;
      const Base p = q[j];
      const Base r = q[i];
      const int x = j + 1 < n ? q[j + 1] : NoBase;
      const int y = i > 0 ? q[i - 1] : NoBase;
      const Energy bare = Energy{h[cell], s[cell]} + AtPenalty(p, r);
      Energy ends[5] = {bare, {Infinity, 0}, {Infinity, 0}, {Infinity, 0}, {Infinity, 0}};
      if (x != NoBase) ends[1] = bare + parameters_.dangle_three_prime[P::Index(p, r, x)];
      if (y != NoBase) ends[2] = bare + parameters_.dangle_five_prime[P::Index(p, r, y)];
      if (x != NoBase && y != NoBase) {
        ends[3] = bare + parameters_.terminal_mismatch[P::Index(p, x, r, y)];
        ends[4] = ends[1] + parameters_.dangle_five_prime[P::Index(p, r, y)];
      }
      for (const Energy& total : ends) {
        if (!std::isfinite(total.enthalpy) || !std::isfinite(total.entropy) ||
            total.enthalpy >= 0 || total.entropy >= 0) {
          continue;
        }
        const double temperature = total.enthalpy / total.entropy;
        if (temperature > best_temperature) {
          best_temperature = temperature;
          best_total = total;
          best_cell = cell;
        }
      }
    }
  }
  // Primer3 calls a hairpin that is unstable at the structure temperature, salt aside, none.
  Folding folding;
  if (best_cell < 0 || free_energy(best_total) >= 0) return folding;
  for (int cell = best_cell; cell >= 0; cell = from[cell])
    folding.pairs.emplace_back(cell / n, cell % n);
  // The salt correction: once for each step between pairs, except the outermost step when the
  // helix ends at the 3' end of the oligo.
  const int steps = static_cast<int>(folding.pairs.size()) - 1 - (best_cell % n == n - 1 ? 1 : 0);
  best_total.entropy += salt_entropy_ * steps;
  folding.found = true;
  folding.enthalpy = best_total.enthalpy;
  folding.entropy = best_total.entropy;
  folding.celsius = best_total.enthalpy / best_total.entropy - CelsiusOffset;
  folding.free_energy = free_energy(best_total);
  return folding;
}
namespace {

bool PairsNearEnd(const std::vector<std::pair<int, int>>& pairs, int length, bool first) {
  for (const auto& [x, y] : pairs) {
    if ((first ? x : y) >= length - 3) return true;
  }
  return false;
}

double ReportedTm(const Folding& folding) {
  return folding.found && folding.celsius > 0 ? folding.celsius : 0;
}

}  // namespace

Structure StructureModel::Hairpin(std::string_view oligo) const {
  const Folding folding = FoldHairpin(oligo);
  if (!folding.found) return {};
  const int n = static_cast<int>(oligo.size());
  return {ReportedTm(folding), folding.free_energy / 1000,
          PairsNearEnd(folding.pairs, n, true) || PairsNearEnd(folding.pairs, n, false)};
}

DimerStructure StructureModel::Dimer(std::string_view first, std::string_view second,
                                     DimerMode mode) const {
  const Folding folding = FoldDimer(first, second, mode);
  if (!folding.found) return {};
  return {ReportedTm(folding), folding.free_energy / 1000,
          PairsNearEnd(folding.pairs, static_cast<int>(first.size()), true),
          PairsNearEnd(folding.pairs, static_cast<int>(second.size()), false)};
}

}  // namespace loopwright::thermo
