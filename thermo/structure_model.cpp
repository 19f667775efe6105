#include "thermo/structure_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace loopwright::thermo {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr int NoBase = 4;
/// Loops hold at most this many unpaired bases, as in Primer3's default.
constexpr int MaxLoop = 30;
/// A hairpin loop holds at least this many bases.
constexpr int MinHairpinLoop = 3;

// SantaLucia & Hicks (2004): duplex initiation, the penalty for each helix end closed by an
// A·T pair, and the internal-loop asymmetry of 0.3 kcal/mol per base, an entropy at 37 °C.
constexpr Energy DuplexInitiation{200, -5.7};
constexpr Energy TerminalAtPenalty{2200, 6.9};
constexpr double AsymmetryEntropy = -300 / 310.15;
/// Primer3 weighs one structure against another at 37 °C whatever the structure temperature,
/// which decides only whether a hairpin forms, which hairpins it joins and the reported ΔG.
constexpr double Kelvin37 = 310.15;

Energy operator+(Energy x, Energy y) { return {x.enthalpy + y.enthalpy, x.entropy + y.entropy}; }

bool Pairs(int a, int b) { return a + b == 3; }

bool Finite(Energy e) { return std::isfinite(e.enthalpy) && std::isfinite(e.entropy); }

/// The penalty of a helix end closed by the pair a·b when it is A·T or T·A.
Energy AtPenalty(int a, int b) {
  return a + b == 3 && (a == 0 || a == 3) ? TerminalAtPenalty : Energy{};
}

void Encode(std::string_view oligo, std::vector<int>& codes, bool reversed) {
  codes.resize(oligo.size());
  for (std::size_t k = 0; k < oligo.size(); ++k) {
    int code;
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
}

/// Two copies of one self-complementary oligo.
bool IsPalindrome(std::string_view first, std::string_view second) {
  if (first != second) return false;
  for (std::size_t k = 0; k < first.size(); ++k) {
    if (!Pairs(std::string_view("ACGT").find(first[k]),
               std::string_view("ACGT").find(first[first.size() - 1 - k]))) {
      return false;
    }
  }
  return true;
}

int LoopKey(const int* s, int from, int to) {
  int key = 0;
  for (int k = from; k <= to; ++k) key = key * 4 + s[k];
  return key;
}

int EndIndex(int p, int q, int x, int y) { return ((p * 4 + q) * 5 + x) * 5 + y; }

/// Calls `visit` for the set bits of `row` from position `high` down to `low`.
template <typename Visit>
void ForEachBitDown(const std::uint64_t* row, int low, int high, Visit visit) {
  if (low > high) return;
  for (int word = high >> 6; word >= (low >> 6); --word) {
    std::uint64_t bits = row[word];
    const int base = word << 6;
    if (high - base < 63) bits &= (std::uint64_t{2} << (high - base)) - 1;
    if (low > base) bits &= ~((std::uint64_t{1} << (low - base)) - 1);
    while (bits != 0) {
      const int top = 63 - std::countl_zero(bits);
      visit(base + top);
      bits &= ~(std::uint64_t{1} << top);
    }
  }
}

}  // namespace

/// The cells of one dynamic programme, kept per thread between calls. Cell (i, j) holds the
/// chosen structure closed by the pair of a[i] and b[j], salt and initiation aside.
struct StructureModel::Matrix {
  int n1 = 0, n2 = 0, words = 0, kind = 0;
  std::vector<int> a, b;
  /// Only the cells of pairable bases are written and read; the tables only ever grow.
  std::vector<double> enthalpy, entropy, free_energy;
  std::vector<int> from;
  /// Bit j of row i is set when a[i] and b[j] can pair.
  std::vector<std::uint64_t> pairable;
  /// Bit j of row c is set when b[j] pairs with base c; bit i of row c of row_partners when
  /// a[i] does.
  std::vector<std::uint64_t> partners, row_partners;
  int row_words = 0;
  // For the duplex programme: each cell's free energy with the outer part of an internal loop
  // (a terminal mismatch) or of a bulge (an A·T penalty) after it, and the least of each in
  // a row up to each column.
  std::vector<double> open_mismatch, open_bulge, least_mismatch, least_bulge;
  /// The least of each over all earlier rows too, up to each column.
  std::vector<double> corner_mismatch, corner_bulge;

  /// Sizes the tables for a[0..rows) against b[0..columns) and marks the pairs; in a hairpin
  /// (a and b the same oligo) only those enclosing a loop of the least size.
  void Reset(int rows, int columns, bool hairpin) {
    n1 = rows;
    n2 = columns;
    words = (columns + 63) / 64;
    const std::size_t cells = static_cast<std::size_t>(rows) * columns;
    for (auto* table : {&enthalpy, &entropy, &free_energy, &open_mismatch, &open_bulge,
                        &least_mismatch, &least_bulge, &corner_mismatch, &corner_bulge}) {
      if (table->size() < cells) table->resize(cells);
    }
    if (from.size() < cells) from.resize(cells);
    pairable.assign(static_cast<std::size_t>(rows) * words, 0);
    partners.assign(4 * static_cast<std::size_t>(words), 0);
    for (int j = 0; j < columns; ++j)
      partners[(3 - b[j]) * words + (j >> 6)] |= std::uint64_t{1} << (j & 63);
    row_words = (rows + 63) / 64;
    row_partners.assign(4 * static_cast<std::size_t>(row_words), 0);
    for (int i = 0; i < rows; ++i)
      row_partners[(3 - a[i]) * row_words + (i >> 6)] |= std::uint64_t{1} << (i & 63);
    for (int i = 0; i < rows; ++i) {
      std::uint64_t* row = &pairable[static_cast<std::size_t>(i) * words];
      std::copy_n(Partners(a[i]), words, row);
      if (!hairpin) continue;
      // Columns up to i + MinHairpinLoop close no loop.
      for (int word = 0; word < words; ++word) {
        const int first = i + MinHairpinLoop + 1 - (word << 6);
        if (first >= 64)
          row[word] = 0;
        else if (first > 0)
          row[word] &= ~((std::uint64_t{1} << first) - 1);
      }
    }
  }
  const std::uint64_t* Row(int i) const { return &pairable[static_cast<std::size_t>(i) * words]; }
  const std::uint64_t* Partners(int base) const {
    return &partners[static_cast<std::size_t>(base) * words];
  }
  const std::uint64_t* RowsPairing(int base) const {
    return &row_partners[static_cast<std::size_t>(base) * row_words];
  }
  bool Paired(int i, int j) const {
    return i >= 0 && j >= 0 && (Row(i)[j >> 6] >> (j & 63) & 1) != 0;
  }
  Energy At(int cell) const { return {enthalpy[cell], entropy[cell]}; }
};

StructureModel::Matrix& StructureModel::Scratch() {
  thread_local Matrix matrix;
  return matrix;
}

StructureModel::StructureModel(const ThermoParameters& parameters,
                               const StructureConditions& conditions)
    : conditions_(conditions),
      parameters_(parameters),
      kelvin_(conditions.structure_celsius + CelsiusOffset),
      salt_entropy_(SaltEntropyPerStep(conditions)) {
  // Two different strands each at c count as c/4 in the mass action; two copies of one
  // self-complementary strand as c.
  const double strands = conditions.oligo_nm / 1e9;
  concentration_entropy_[0] = GasConstant * std::log(strands / 4);
  concentration_entropy_[1] = GasConstant * std::log(strands);
  for (std::size_t k = 0; k < 256; ++k) {
    stack_[k] = MakeTerm(parameters_.stack[k]);
    stack_mismatch_[k] = MakeTerm(parameters_.stack_mismatch[k]);
    terminal_mismatch_[k] = MakeTerm(parameters_.terminal_mismatch[k]);
  }
  for (int size = 1; size <= MaxLoop; ++size) {
    bulge_[size] = MakeTerm(parameters_.bulge_loop[size - 1]);
    interior_[size] = MakeTerm(parameters_.interior_loop[size - 1]);
  }
  for (int difference = 0; difference <= MaxLoop; ++difference)
    asymmetry_[difference] = MakeTerm({0, AsymmetryEntropy * difference});
  for (int p = 0; p < 4; ++p) {
    for (int q = 0; q < 4; ++q) at_penalty_[p * 4 + q] = MakeTerm(AtPenalty(p, q)).free_energy;
  }
  for (std::size_t k = 0; k < 256; ++k)
    single_bulge_[k] = bulge_[1].free_energy + stack_[k].free_energy;
  least_bulge_ = Infinity;
  for (int size = 2; size <= MaxLoop; ++size)
    least_bulge_ = std::min(least_bulge_, bulge_[size].free_energy);
  internal_.assign((MaxLoop + 1) * (MaxLoop + 1), Infinity);
  least_internal_.fill(Infinity);
  least_internal_all_ = Infinity;
  for (int u = 1; u < MaxLoop; ++u) {
    for (int v = 1; u + v <= MaxLoop; ++v) {
      if (u == 1 && v == 1) continue;
      const double free_energy =
          interior_[u + v].free_energy + asymmetry_[std::abs(u - v)].free_energy;
      internal_[u * (MaxLoop + 1) + v] = free_energy;
      least_internal_[u] = std::min(least_internal_[u], free_energy);
      least_internal_all_ = std::min(least_internal_all_, free_energy);
    }
  }
  least_internal_from_[MaxLoop] = Infinity;
  for (int u = MaxLoop - 1; u >= 1; --u)
    least_internal_from_[u] = std::min(least_internal_[u], least_internal_from_[u + 1]);

  for (int kind = 0; kind < 2; ++kind) {
    for (int p = 0; p < 4; ++p) {
      for (int q = 0; q < 4; ++q) {
        for (int x = 0; x <= NoBase; ++x) {
          for (int y = 0; y <= NoBase; ++y)
            duplex_ends_[kind][EndIndex(p, q, x, y)] = ChooseDuplexEnd(kind, p, q, x, y);
        }
      }
    }
  }
}

StructureModel::Term StructureModel::MakeTerm(Energy energy) const {
  if (!Finite(energy)) return {Infinity, Infinity, Infinity};
  return {energy.enthalpy, energy.entropy, energy.enthalpy - Kelvin37 * energy.entropy};
}

// The end of a duplex at pair p·q, with p's 3' neighbour x and q's 5' neighbour y (NoBase
// beyond an oligo's end). A terminal mismatch, or two dangling bases that cannot pair, or the
// one dangling base there is, counts only where it is stable on its own at 37 °C, and only
// where it gives the duplex a higher melting temperature than the bare end would.
StructureModel::Term StructureModel::ChooseDuplexEnd(int kind, int p, int q, int x, int y) const {
  if (!Pairs(p, q)) return {Infinity, Infinity, Infinity};
  using P = ThermoParameters;
  const auto temperature = [&](Energy e) {
    return (e.enthalpy + DuplexInitiation.enthalpy) /
           (e.entropy + DuplexInitiation.entropy + concentration_entropy_[kind]);
  };
  const Energy bare = AtPenalty(p, q);
  const auto stable = [&](Energy e) { return Finite(e) && e.enthalpy - Kelvin37 * e.entropy < 0; };
  bool found = false;
  Energy chosen;
  if (x != NoBase && y != NoBase) {
    const Energy mismatch = bare + parameters_.terminal_mismatch[P::Index(p, x, q, y)];
    if (stable(mismatch)) {
      chosen = mismatch;
      found = true;
    }
    if (!Pairs(x, y)) {
      const Energy dangles = bare + parameters_.dangle_three_prime[P::Index(p, q, x)] +
                             parameters_.dangle_five_prime[P::Index(p, q, y)];
      if (stable(dangles) && (!found || temperature(chosen) < temperature(dangles))) {
        chosen = dangles;
        found = true;
      }
    }
  } else if (x != NoBase || y != NoBase) {
    const Energy dangle = bare + (x != NoBase ? parameters_.dangle_three_prime[P::Index(p, q, x)]
                                              : parameters_.dangle_five_prime[P::Index(p, q, y)]);
    if (stable(dangle)) {
      chosen = dangle;
      found = true;
    }
  }
  return MakeTerm(found && temperature(chosen) >= temperature(bare) ? chosen : bare);
}

// The loop closed by an outer pair p0·q0 and an inner pair p1·q1, with u unpaired bases on
// p's strand and v on q's: x0 and y0 follow the outer pair into the loop, x1 and y1 precede
// the inner pair. Bases next to an internal loop's closing pairs count as terminal mismatches,
// so a loop whose flanking bases could pair does not form.
StructureModel::Term StructureModel::LoopBetween(int u, int v, int p0, int x0, int q0, int y0,
                                                 int p1, int x1, int q1, int y1) const {
  using P = ThermoParameters;
  const auto sum = [](Term a, Term b) {
    return Term{a.enthalpy + b.enthalpy, a.entropy + b.entropy, a.free_energy + b.free_energy};
  };
  if (u == 0 && v == 0) return stack_[P::Index(p0, p1, q0, q1)];
  if (u == 1 && v == 1) {
    return sum(stack_mismatch_[P::Index(p0, x0, q0, y0)],
               stack_mismatch_[P::Index(q1, y1, p1, x1)]);
  }
  if (u == 0 || v == 0) {
    const int size = u + v;
    if (size == 1) return sum(bulge_[1], stack_[P::Index(p0, p1, q0, q1)]);
    return sum(bulge_[size], MakeTerm(AtPenalty(p0, q0) + AtPenalty(p1, q1)));
  }
  return sum(sum(interior_[u + v], asymmetry_[std::abs(u - v)]),
             sum(terminal_mismatch_[P::Index(p0, x0, q0, y0)],
                 terminal_mismatch_[P::Index(q1, y1, p1, x1)]));
}

Energy StructureModel::HairpinLoop(const int* s, int i, int j) const {
  const int size = j - i - 1;
  if (size < MinHairpinLoop) return {Infinity, 0};
  // Primer3 takes loops longer than its tables as long as their last entry.
  const Energy loop = parameters_.hairpin_loop[std::min(size, MaxLoop) - 1];
  if (size == 3) return loop + parameters_.triloop[LoopKey(s, i, j)] + AtPenalty(s[i], s[j]);
  Energy energy =
      loop + parameters_.loop_mismatch[ThermoParameters::Index(s[i], s[i + 1], s[j], s[j - 1])];
  if (size == 4) energy = energy + parameters_.tetraloop[LoopKey(s, i, j)];
  return energy;
}

// Cell (i, j) pairs the i-th base of the first oligo with the j-th of the second counted from
// its 3' end. Each cell keeps its most stable duplex at 37 °C: one that starts there, or a
// stack, bulge or internal loop on an earlier cell. A loop's free energy is split into a part
// of its outer pair, kept per cell, a part of its size and a part of its inner pair, so that
// each candidate costs two additions; rows whose best outer part cannot beat the cell's best
// so far are skipped.
void StructureModel::FillDuplex(Matrix& m, std::string_view first, std::string_view second) const {
  using P = ThermoParameters;
  Encode(first, m.a, false);
  Encode(second, m.b, true);
  m.kind = IsPalindrome(first, second) ? 1 : 0;
  m.Reset(static_cast<int>(first.size()), static_cast<int>(second.size()), false);
  const int n1 = m.n1, n2 = m.n2;
  const int* a = m.a.data();
  const int* b = m.b.data();
  const auto& ends = duplex_ends_[m.kind];
  for (int i = 0; i < n1; ++i) {
    ForEachBitDown(m.Row(i), 0, n2 - 1, [&](int j) {
      const int cell = i * n2 + j;
      const int p1 = a[i], q1 = b[j];
      const int x1 = i > 0 ? a[i - 1] : NoBase, y1 = j > 0 ? b[j - 1] : NoBase;
      double best = ends[EndIndex(q1, p1, y1, x1)].free_energy;
      int best_from = -1, best_u = 0, best_v = 0;
      const auto consider = [&](double free_energy, int source, int u, int v) {
        if (free_energy < best) {
          best = free_energy;
          best_from = source;
          best_u = u;
          best_v = v;
        }
      };
      if (m.Paired(i - 1, j - 1)) {
        const int source = cell - n2 - 1;
        consider(m.free_energy[source] + stack_[P::Index(a[i - 1], p1, b[j - 1], q1)].free_energy,
                 source, 0, 0);
      }
      if (m.Paired(i - 1, j - 2)) {
        const int source = cell - n2 - 2;
        consider(m.free_energy[source] + single_bulge_[P::Index(a[i - 1], p1, b[j - 2], q1)],
                 source, 0, 1);
      }
      if (m.Paired(i - 2, j - 1)) {
        const int source = cell - 2 * n2 - 1;
        consider(m.free_energy[source] + single_bulge_[P::Index(a[i - 2], p1, b[j - 1], q1)],
                 source, 1, 0);
      }
      if (m.Paired(i - 2, j - 2)) {
        const int source = cell - 2 * n2 - 2;
        consider(m.free_energy[source] +
                     stack_mismatch_[P::Index(a[i - 2], x1, b[j - 2], y1)].free_energy +
                     stack_mismatch_[P::Index(q1, y1, p1, x1)].free_energy,
                 source, 1, 1);
      }
      const double close_bulge = at_penalty_[p1 * 4 + q1];
      // Bulges of two bases or more on either strand.
      if (i >= 1 && j >= 3 && m.least_bulge[cell - n2 - 3] + least_bulge_ + close_bulge < best) {
        const int i0 = i - 1;
        ForEachBitDown(m.Row(i0), std::max(0, j - 1 - MaxLoop), j - 3, [&](int j0) {
          const int source = i0 * n2 + j0;
          consider(m.open_bulge[source] + bulge_[j - 1 - j0].free_energy + close_bulge, source, 0,
                   j - 1 - j0);
        });
      }
      if (i >= 3 && j >= 1 &&
          m.corner_bulge[(i - 3) * n2 + j - 1] + least_bulge_ + close_bulge < best) {
        ForEachBitDown(m.RowsPairing(b[j - 1]), std::max(0, i - 1 - MaxLoop), i - 3, [&](int i0) {
          const int source = i0 * n2 + j - 1;
          consider(m.open_bulge[source] + bulge_[i - 1 - i0].free_energy + close_bulge, source,
                   i - 1 - i0, 0);
        });
      }
      // Internal loops.
      const double close_loop = x1 == NoBase || y1 == NoBase
                                    ? Infinity
                                    : terminal_mismatch_[P::Index(q1, y1, p1, x1)].free_energy;
      if (i >= 2 && j >= 2 && std::isfinite(close_loop) &&
          m.corner_mismatch[(i - 2) * n2 + j - 2] + least_internal_all_ + close_loop < best) {
        for (int u = 1; u <= MaxLoop - 1 && u < i; ++u) {
          const int i0 = i - 1 - u;
          const int last = j - (u == 1 ? 3 : 2);
          if (last < 0) continue;
          // No row from here on can win.
          if (m.corner_mismatch[i0 * n2 + j - 2] + least_internal_from_[u] + close_loop >= best)
            break;
          if (m.least_mismatch[i0 * n2 + last] + least_internal_[u] + close_loop >= best) continue;
          const double* sizes = &internal_[u * (MaxLoop + 1)];
          ForEachBitDown(m.Row(i0), std::max(0, j - 1 - (MaxLoop - u)), last, [&](int j0) {
            const int source = i0 * n2 + j0;
            consider(m.open_mismatch[source] + sizes[j - 1 - j0] + close_loop, source, u,
                     j - 1 - j0);
          });
        }
      }
      Term chosen = ends[EndIndex(q1, p1, y1, x1)];
      if (best_from >= 0) {
        const int i0 = best_from / n2, j0 = best_from % n2;
        const Term loop =
            LoopBetween(best_u, best_v, a[i0], a[i0 + 1], b[j0], b[j0 + 1], p1, x1, q1, y1);
        chosen = {m.enthalpy[best_from] + loop.enthalpy, m.entropy[best_from] + loop.entropy,
                  m.free_energy[best_from] + loop.free_energy};
      }
      m.enthalpy[cell] = chosen.enthalpy;
      m.entropy[cell] = chosen.entropy;
      m.free_energy[cell] = chosen.free_energy;
      m.from[cell] = best_from;
      m.open_mismatch[cell] =
          i + 1 < n1 && j + 1 < n2
              ? chosen.free_energy +
                    terminal_mismatch_[P::Index(p1, a[i + 1], q1, b[j + 1])].free_energy
              : Infinity;
      m.open_bulge[cell] = chosen.free_energy + at_penalty_[p1 * 4 + q1];
    });
    double mismatch = Infinity, bulge = Infinity;
    const std::uint64_t* row = m.Row(i);
    for (int j = 0; j < n2; ++j) {
      const int cell = i * n2 + j;
      if ((row[j >> 6] >> (j & 63) & 1) != 0) {
        mismatch = std::min(mismatch, m.open_mismatch[cell]);
        bulge = std::min(bulge, m.open_bulge[cell]);
      }
      m.least_mismatch[cell] = mismatch;
      m.least_bulge[cell] = bulge;
      m.corner_mismatch[cell] = i > 0 ? std::min(mismatch, m.corner_mismatch[cell - n2]) : mismatch;
      m.corner_bulge[cell] = i > 0 ? std::min(bulge, m.corner_bulge[cell - n2]) : bulge;
    }
  }
}

// The duplex ends at the cell with the most stable end added.
Folding StructureModel::BestDuplex(const Matrix& m, bool end_only) const {
  const auto& ends = duplex_ends_[m.kind];
  int best_cell = -1;
  Term best_end;
  double best_free_energy = Infinity;
  for (int i = end_only ? m.n1 - 1 : 0; i < m.n1; ++i) {
    ForEachBitDown(m.Row(i), 0, m.n2 - 1, [&](int j) {
      const int cell = i * m.n2 + j;
      const Term& end = ends[EndIndex(m.a[i], m.b[j], i + 1 < m.n1 ? m.a[i + 1] : NoBase,
                                      j + 1 < m.n2 ? m.b[j + 1] : NoBase)];
      const double free_energy = m.free_energy[cell] + end.free_energy;
      if (free_energy < best_free_energy) {
        best_free_energy = free_energy;
        best_end = end;
        best_cell = cell;
      }
    });
  }
  return best_cell < 0 ? Folding{} : Finish(m, best_cell, best_end);
}

Folding StructureModel::Finish(const Matrix& m, int cell, const Term& end) const {
  Folding folding;
  for (int c = cell; c >= 0; c = m.from[c])
    folding.pairs.emplace_back(c / m.n2, m.n2 - 1 - c % m.n2);
  std::reverse(folding.pairs.begin(), folding.pairs.end());
  // Initiation, then the salt correction once for each step from one pair to the next.
  folding.found = true;
  folding.enthalpy = m.enthalpy[cell] + end.enthalpy + DuplexInitiation.enthalpy;
  folding.entropy = m.entropy[cell] + end.entropy + DuplexInitiation.entropy +
                    salt_entropy_ * static_cast<double>(folding.pairs.size() - 1);
  folding.celsius =
      folding.enthalpy / (folding.entropy + concentration_entropy_[m.kind]) - CelsiusOffset;
  folding.free_energy = folding.enthalpy - kelvin_ * folding.entropy;
  return folding;
}

Folding StructureModel::FoldDimer(std::string_view first, std::string_view second,
                                  DimerMode mode) const {
  if (mode == DimerMode::End2) {
    Folding folding = FoldDimer(second, first, DimerMode::End1);
    for (auto& [x, y] : folding.pairs) std::swap(x, y);
    std::reverse(folding.pairs.begin(), folding.pairs.end());
    return folding;
  }
  Matrix& m = Scratch();
  FillDuplex(m, first, second);
  return BestDuplex(m, mode == DimerMode::End1);
}

DimerFoldings StructureModel::FoldDimerAnyAndEnd(std::string_view first,
                                                 std::string_view second) const {
  Matrix& m = Scratch();
  FillDuplex(m, first, second);
  return {BestDuplex(m, false), BestDuplex(m, true)};
}

Folding StructureModel::FoldHairpin(std::string_view oligo) const {
  Matrix& m = Scratch();
  Encode(oligo, m.a, false);
  m.b = m.a;
  const int n = static_cast<int>(oligo.size());
  m.Reset(n, n, true);
  const int* q = m.a.data();
  const auto free_energy = [this](Energy e) { return e.enthalpy - kelvin_ * e.entropy; };

  // Cell (i, j) holds the structure closed by the pair (i, j), salt aside: the stack, bulge or
  // internal loop on an inner pair of highest melting temperature, unless the hairpin loop
  // closed right there is more stable at 37 °C. A hairpin loop whose enthalpy and entropy are
  // both positive only replaces another such structure.
  for (int i = n - 1; i >= 0; --i) {
    ForEachBitDown(m.Row(i), 0, n - 1, [&](int j) {
      Energy best{Infinity, 0};
      double best_temperature = 0;
      int best_from = -1;
      for (int u = 0; u <= MaxLoop && i + 1 + u < j; ++u) {
        const int k = i + 1 + u;
        ForEachBitDown(m.Row(k), std::max(k + MinHairpinLoop + 1, j - 1 - (MaxLoop - u)), j - 1,
                       [&](int l) {
                         const int source = k * n + l;
                         if (!std::isfinite(m.enthalpy[source])) return;
                         const Term loop = LoopBetween(u, j - 1 - l, q[i], q[i + 1], q[j], q[j - 1],
                                                       q[k], q[k - 1], q[l], q[l + 1]);
                         const Energy candidate{m.enthalpy[source] + loop.enthalpy,
                                                m.entropy[source] + loop.entropy};
                         if (!Finite(candidate)) return;
                         const double temperature = candidate.enthalpy / candidate.entropy;
                         if (temperature > best_temperature) {
                           best = candidate;
                           best_temperature = temperature;
                           best_from = source;
                         }
                       });
      }
      const Energy loop = HairpinLoop(q, i, j);
      const bool positive = loop.enthalpy > 0 && loop.entropy > 0;
      if (Finite(loop) && (!positive || (best.enthalpy > 0 && best.entropy > 0)) &&
          (!std::isfinite(best.enthalpy) ||
           loop.enthalpy - Kelvin37 * loop.entropy < best.enthalpy - Kelvin37 * best.entropy)) {
        best = loop;
        best_from = -1;
      }
      const int cell = i * n + j;
      m.enthalpy[cell] = best.enthalpy;
      m.entropy[cell] = best.entropy;
      m.from[cell] = best_from;
    });
  }

  // The exterior loop, base by base from the 5' end: each prefix keeps the structure of
  // highest melting temperature, either the previous prefix with one more unpaired base, or a
  // helix closing at its last base (bare, or with a 5' or 3' dangle or a terminal mismatch)
  // after a shorter prefix, which stays in only where it is stable at the structure
  // temperature.
  using P = ThermoParameters;
  thread_local std::vector<Energy> prefix;
  thread_local std::vector<int> prefix_helix, prefix_start;
  prefix.assign(n + 1, Energy{Infinity, 0});
  prefix_helix.assign(n + 1, -1);
  prefix_start.assign(n + 1, 0);
  const auto temperature_of = [](Energy e) {
    return std::isfinite(e.enthalpy) ? e.enthalpy / e.entropy : -Infinity;
  };
  for (int end = 1; end <= n; ++end) {
    Energy best = prefix[end - 1];
    double best_temperature = temperature_of(best);
    int best_helix = -1, best_start = end - 1;
    for (int dangle3 = 0; dangle3 < 2; ++dangle3) {
      const int j = end - 1 - dangle3;
      if (j <= MinHairpinLoop) continue;
      ForEachBitDown(m.Partners(q[j]), 0, j - MinHairpinLoop - 1, [&](int i) {
        const int cell = i * n + j;
        if (!std::isfinite(m.enthalpy[cell])) return;
        const int p = q[j], r = q[i];
        const Energy closed = m.At(cell) + AtPenalty(p, r);
        for (int dangle5 = 0; dangle5 < 2 && i - dangle5 >= 0; ++dangle5) {
          const int start = i - dangle5;
          Energy helix = closed;
          if (dangle5 && dangle3)
            helix = helix + parameters_.loop_mismatch[P::Index(p, q[j + 1], r, q[i - 1])];
          else if (dangle3)
            helix = helix + parameters_.dangle_three_prime[P::Index(p, r, q[j + 1])];
          else if (dangle5)
            helix = helix + parameters_.dangle_five_prime[P::Index(p, r, q[i - 1])];
          const Energy before = prefix[start];
          const bool keep = std::isfinite(before.enthalpy) && free_energy(before) < 0;
          const Energy total = keep ? before + helix : helix;
          if (!Finite(total) || total.enthalpy > 0 || total.entropy > 0) continue;
          const double temperature = temperature_of(total);
          if (temperature > best_temperature) {
            best = total;
            best_temperature = temperature;
            best_helix = cell;
            best_start = keep ? start : 0;
          }
        }
      });
    }
    prefix[end] = best;
    prefix_helix[end] = best_helix;
    prefix_start[end] = best_start;
  }

  // Primer3 calls a hairpin that is unstable at the structure temperature, salt aside, none.
  Folding folding;
  Energy total = prefix[n];
  if (!std::isfinite(total.enthalpy) || free_energy(total) >= 0) return folding;
  for (int end = n; end > 0;) {
    if (prefix_helix[end] < 0) {
      --end;
      continue;
    }
    for (int cell = prefix_helix[end]; cell >= 0; cell = m.from[cell])
      folding.pairs.emplace_back(cell / n, cell % n);
    end = prefix_start[end];
  }
  std::sort(folding.pairs.begin(), folding.pairs.end());
  // The salt correction: once for each step between pairs, one fewer when the 3'-terminal
  // base is paired.
  const bool last_paired = std::any_of(folding.pairs.begin(), folding.pairs.end(),
                                       [n](const auto& pair) { return pair.second == n - 1; });
  const int steps = static_cast<int>(folding.pairs.size()) - 1 - (last_paired ? 1 : 0);
  total.entropy += salt_entropy_ * steps;
  folding.found = true;
  folding.enthalpy = total.enthalpy;
  folding.entropy = total.entropy;
  folding.celsius = total.enthalpy / total.entropy - CelsiusOffset;
  folding.free_energy = free_energy(total);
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

DimerStructure StructureModel::Describe(const Folding& folding, std::size_t first_length,
                                        std::size_t second_length) {
  if (!folding.found) return {};
  return {ReportedTm(folding), folding.free_energy / 1000,
          PairsNearEnd(folding.pairs, static_cast<int>(first_length), true),
          PairsNearEnd(folding.pairs, static_cast<int>(second_length), false)};
}

DimerStructure StructureModel::Dimer(std::string_view first, std::string_view second,
                                     DimerMode mode) const {
  return Describe(FoldDimer(first, second, mode), first.size(), second.size());
}

}  // namespace loopwright::thermo
