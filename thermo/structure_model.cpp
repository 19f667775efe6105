#include "thermo/structure_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/refusal.h"

namespace loopwright::thermo {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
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

using P = ThermoParameters;

Energy operator+(Energy x, Energy y) { return {x.enthalpy + y.enthalpy, x.entropy + y.entropy}; }

bool Pairs(int a, int b) { return a + b == 3; }

bool Finite(Energy e) { return std::isfinite(e.enthalpy) && std::isfinite(e.entropy); }

double FreeEnergy(Energy e, double kelvin) { return e.enthalpy - kelvin * e.entropy; }

/// The melting temperature of a hairpin structure (K), -∞ for none.
double HairpinKelvin(Energy e) {
  return std::isfinite(e.enthalpy) ? e.enthalpy / e.entropy : -Infinity;
}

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
        throw RefusalError(RefusalKind::InvalidArgument,
                           "an oligo holds only A, C, G and T, not \"" + std::string(oligo) + "\"");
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

// The loop bound that lets the duplex fill skip loop searches. A loop candidate's free energy
// is summed as (outer part + size part) + inner part, where the outer part is kept per cell;
// a bound sums, in the same order, the least outer part over a block of cells, the least size
// part over the sizes the block allows and the cell's own inner part. Each term of the bound
// is at most the candidate's term and rounding is monotonic, so even in doubles the bound is
// never above any candidate of the block; and a candidate replaces the best so far only when
// it is strictly lower, while the best so far only falls. A block whose bound is not below the
// best so far therefore holds no candidate that would be chosen: skipping it never drops the
// optimum, and the chosen loop, ties included, is the one the full search chooses.
bool LoopBoundBeats(double least_outer, double least_size, double inner, double best) {
  return least_outer + least_size + inner < best;
}

/// The outer parts of one kind of loop after each cell and their running minimums, over which
/// the loop bounds are taken (see LoopBoundBeats).
struct OuterParts {
  /// The cell's free energy with the loop's outer part after it; Infinity where none follows.
  std::vector<double> at;
  /// The least of `at` in row i up to column j.
  std::vector<double> row_least;
  /// The least of `at` in rows 0 to i up to column j.
  std::vector<double> block_least;

  void Grow(std::size_t cells) {
    for (auto* table : {&at, &row_least, &block_least}) {
      if (table->size() < cells) table->resize(cells);
    }
  }
  /// Records the least of `at` in the cell's row up to it, and over that row and the rows
  /// above, `columns` cells apart.
  void Record(int cell, double row_minimum, int columns, bool first_row) {
    row_least[cell] = row_minimum;
    block_least[cell] =
        first_row ? row_minimum : std::min(row_minimum, block_least[cell - columns]);
  }
};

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
  /// For the duplex programme: internal loops open with a terminal mismatch, bulges of two
  /// bases or more with an A·T penalty.
  OuterParts internal_outer, bulge_outer;

  /// A hairpin's exterior loop up to each length of the oligo: the chosen structure, its
  /// melting temperature, the cell of its last helix (-1 for none) and where the prefix before
  /// that helix ends.
  struct Prefix {
    Energy energy{Infinity, 0};
    double kelvin = -Infinity;
    int helix = -1;
    int start = 0;
  };
  std::vector<Prefix> exterior;

  /// Sizes the tables for a[0..rows) against b[0..columns) and marks the pairs; in a hairpin
  /// (a and b the same oligo) only those enclosing a loop of the least size.
  void Reset(int rows, int columns, bool hairpin) {
    n1 = rows;
    n2 = columns;
    words = (columns + 63) / 64;
    const std::size_t cells = static_cast<std::size_t>(rows) * columns;
    for (auto* table : {&enthalpy, &entropy, &free_energy}) {
      if (table->size() < cells) table->resize(cells);
    }
    internal_outer.Grow(cells);
    bulge_outer.Grow(cells);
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
  /// Records the running minimums of the outer parts of both kinds of loop over row i.
  void RecordRunningMinimums(int i) {
    const std::uint64_t* row = Row(i);
    double least_internal = Infinity, least_bulge = Infinity;
    for (int j = 0; j < n2; ++j) {
      const int cell = i * n2 + j;
      if ((row[j >> 6] >> (j & 63) & 1) != 0) {
        least_internal = std::min(least_internal, internal_outer.at[cell]);
        least_bulge = std::min(least_bulge, bulge_outer.at[cell]);
      }
      internal_outer.Record(cell, least_internal, n2, i == 0);
      bulge_outer.Record(cell, least_bulge, n2, i == 0);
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

/// Duplex cell (i, j) at `index`, closed by the pair `inner`.
struct StructureModel::DuplexCell {
  int i, j, index;
  LoopPair inner;
};

/// The most stable structure of a duplex cell so far at 37 °C: a loop on the cell `from` with
/// the unpaired bases given, or the duplex's start (from -1).
struct StructureModel::DuplexChoice {
  double free_energy;
  int from = -1, first_unpaired = 0, second_unpaired = 0;

  void Consider(double candidate, int source, int u, int v) {
    if (candidate < free_energy) {
      free_energy = candidate;
      from = source;
      first_unpaired = u;
      second_unpaired = v;
    }
  }
};

StructureModel::Matrix& StructureModel::Scratch() {
  thread_local Matrix matrix;
  return matrix;
}

StructureModel::StructureModel(const ThermoParameters& parameters,
                               const StructureConditions& conditions)
    : parameters_(parameters),
      celsius_(conditions.structure_celsius),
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
  TabulateLoopSizes();
  TabulateDuplexEnds();
}

StructureModel::Term StructureModel::MakeTerm(Energy energy) const {
  if (!Finite(energy)) return {Infinity, Infinity, Infinity};
  return {energy.enthalpy, energy.entropy, FreeEnergy(energy, Kelvin37)};
}

void StructureModel::TabulateLoopSizes() {
  least_bulge_ = Infinity;
  for (int size = 2; size <= MaxLoop; ++size)
    least_bulge_ = std::min(least_bulge_, bulge_[size].free_energy);
  internal_.assign(std::size_t{MaxLoop + 1} * (MaxLoop + 1), Infinity);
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
}

void StructureModel::TabulateDuplexEnds() {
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

// The end of a duplex at pair p·q, with p's 3' neighbour x and q's 5' neighbour y (NoBase
// beyond an oligo's end). A terminal mismatch, or two dangling bases that cannot pair, or the
// one dangling base there is, counts only where it is stable on its own at 37 °C, and only
// where it gives the duplex a higher melting temperature than the bare end would.
StructureModel::Term StructureModel::ChooseDuplexEnd(int kind, int p, int q, int x, int y) const {
  if (!Pairs(p, q)) return {Infinity, Infinity, Infinity};
  const auto temperature = [&](Energy e) {
    return (e.enthalpy + DuplexInitiation.enthalpy) /
           (e.entropy + DuplexInitiation.entropy + concentration_entropy_[kind]);
  };
  const Energy bare = AtPenalty(p, q);
  const auto stable = [&](Energy e) { return Finite(e) && FreeEnergy(e, Kelvin37) < 0; };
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

// A stack, a bulge of one base with the stack across it, a single mismatch, a longer bulge
// with the A·T penalties of both pairs, or an internal loop with its size, its asymmetry and
// the terminal mismatches inside both pairs, which keep a loop whose flanking bases could pair
// from forming.
StructureModel::Term StructureModel::LoopBetween(const Loop& loop) const {
  const auto sum = [](Term a, Term b) {
    return Term{a.enthalpy + b.enthalpy, a.entropy + b.entropy, a.free_energy + b.free_energy};
  };
  const LoopPair& outer = loop.outer;
  const LoopPair& inner = loop.inner;
  const int u = loop.first_unpaired, v = loop.second_unpaired;
  const int stack = P::Index(outer.first, inner.first, outer.second, inner.second);
  if (u == 0 && v == 0) return stack_[stack];
  if (u == 1 && v == 1)
    return sum(stack_mismatch_[outer.FromOuter()], stack_mismatch_[inner.FromInner()]);
  if (u == 0 || v == 0) {
    if (u + v == 1) return sum(bulge_[1], stack_[stack]);
    return sum(bulge_[u + v], MakeTerm(AtPenalty(outer.first, outer.second) +
                                       AtPenalty(inner.first, inner.second)));
  }
  return sum(sum(interior_[u + v], asymmetry_[std::abs(u - v)]),
             sum(terminal_mismatch_[outer.FromOuter()], terminal_mismatch_[inner.FromInner()]));
}

Energy StructureModel::HairpinLoop(const int* s, int i, int j) const {
  const int size = j - i - 1;
  if (size < MinHairpinLoop) return {Infinity, 0};
  // Primer3 takes loops longer than its tables as long as their last entry.
  const Energy loop = parameters_.hairpin_loop[std::min(size, MaxLoop) - 1];
  if (size == 3) return loop + parameters_.triloop[LoopKey(s, i, j)] + AtPenalty(s[i], s[j]);
  Energy energy = loop + parameters_.loop_mismatch[P::Index(s[i], s[i + 1], s[j], s[j - 1])];
  if (size == 4) energy = energy + parameters_.tetraloop[LoopKey(s, i, j)];
  return energy;
}

// A hairpin loop replaces the best structure on an inner pair when it is more stable at
// 37 °C; one whose enthalpy and entropy are both positive only replaces another such
// structure.
bool StructureModel::HairpinLoopReplaces(Energy loop, Energy inner) {
  const bool positive = loop.enthalpy > 0 && loop.entropy > 0;
  if (!Finite(loop) || (positive && !(inner.enthalpy > 0 && inner.entropy > 0))) return false;
  return !std::isfinite(inner.enthalpy) || FreeEnergy(loop, Kelvin37) < FreeEnergy(inner, Kelvin37);
}

// Cell (i, j) pairs the i-th base of the first oligo with the j-th of the second counted from
// its 3' end. Each cell keeps its most stable duplex at 37 °C: one that starts there, or a
// stack, bulge or internal loop on an earlier cell. A loop's free energy is split into a part
// of its outer pair, kept per cell with its running minimums (OuterParts), a part of its size
// and a part of its inner pair, so that each candidate costs two additions, and loop bounds
// (LoopBoundBeats) skip the searches of rows and blocks of cells that cannot win. Flattened
// into one loop body: left to itself the compiler calls each cell's steps, a quarter slower.
[[gnu::flatten]] void StructureModel::FillDuplex(Matrix& m, std::string_view first,
                                                 std::string_view second) const {
  Encode(first, m.a, false);
  Encode(second, m.b, true);
  m.kind = IsPalindrome(first, second) ? 1 : 0;
  m.Reset(static_cast<int>(first.size()), static_cast<int>(second.size()), false);
  for (int i = 0; i < m.n1; ++i) {
    ForEachBitDown(m.Row(i), 0, m.n2 - 1, [&](int j) { FillDuplexCell(m, i, j); });
    m.RecordRunningMinimums(i);
  }
}

void StructureModel::FillDuplexCell(Matrix& m, int i, int j) const {
  const int x = i > 0 ? m.a[i - 1] : NoBase, y = j > 0 ? m.b[j - 1] : NoBase;
  const DuplexCell cell{i, j, i * m.n2 + j, {m.a[i], m.b[j], x, y}};
  DuplexChoice best{duplex_ends_[m.kind][EndIndex(m.b[j], m.a[i], y, x)].free_energy};
  // In this order: of equal free energies the first one found stays.
  best = WithStackOrSingleLoop(m, cell, best);
  best = WithLongBulge(m, cell, best);
  best = WithInternalLoop(m, cell, best);
  StoreDuplexCell(m, cell, best);
}

// A stack on cell (i - 1, j - 1), a bulge of one base on (i - 1, j - 2) or (i - 2, j - 1), a
// single mismatch on (i - 2, j - 2).
StructureModel::DuplexChoice StructureModel::WithStackOrSingleLoop(const Matrix& m,
                                                                   const DuplexCell& cell,
                                                                   DuplexChoice best) const {
  const int i = cell.i, j = cell.j, index = cell.index;
  if (i == 0 || j == 0) return best;
  const auto [p, q, x, y] = cell.inner;
  const int* a = m.a.data();
  const int* b = m.b.data();
  const int n2 = m.n2;
  if (m.Paired(i - 1, j - 1)) {
    const int source = index - n2 - 1;
    best.Consider(m.free_energy[source] + stack_[P::Index(a[i - 1], p, b[j - 1], q)].free_energy,
                  source, 0, 0);
  }
  if (m.Paired(i - 1, j - 2)) {
    const int source = index - n2 - 2;
    best.Consider(m.free_energy[source] + single_bulge_[P::Index(a[i - 1], p, b[j - 2], q)], source,
                  0, 1);
  }
  if (m.Paired(i - 2, j - 1)) {
    const int source = index - 2 * n2 - 1;
    best.Consider(m.free_energy[source] + single_bulge_[P::Index(a[i - 2], p, b[j - 1], q)], source,
                  1, 0);
  }
  if (m.Paired(i - 2, j - 2)) {
    const int source = index - 2 * n2 - 2;
    best.Consider(m.free_energy[source] +
                      stack_mismatch_[P::Index(a[i - 2], x, b[j - 2], y)].free_energy +
                      stack_mismatch_[cell.inner.FromInner()].free_energy,
                  source, 1, 1);
  }
  return best;
}

// Bulges of two bases or more: on the second strand from the cells (i - 1, j0) of one row, on
// the first from the cells (i0, j - 1) of one column.
StructureModel::DuplexChoice StructureModel::WithLongBulge(const Matrix& m, const DuplexCell& cell,
                                                           DuplexChoice best) const {
  const int i = cell.i, j = cell.j, n2 = m.n2;
  const OuterParts& outer = m.bulge_outer;
  const double close = at_penalty_[cell.inner.first * 4 + cell.inner.second];
  if (i >= 1 && j >= 3 &&
      LoopBoundBeats(outer.row_least[cell.index - n2 - 3], least_bulge_, close, best.free_energy)) {
    ForEachBitDown(m.Row(i - 1), std::max(0, j - 1 - MaxLoop), j - 3, [&](int j0) {
      const int source = (i - 1) * n2 + j0;
      best.Consider(outer.at[source] + bulge_[j - 1 - j0].free_energy + close, source, 0,
                    j - 1 - j0);
    });
  }
  if (i >= 3 && j >= 1 &&
      LoopBoundBeats(outer.block_least[(i - 3) * n2 + j - 1], least_bulge_, close,
                     best.free_energy)) {
    ForEachBitDown(m.RowsPairing(m.b[j - 1]), std::max(0, i - 1 - MaxLoop), i - 3, [&](int i0) {
      const int source = i0 * n2 + j - 1;
      best.Consider(outer.at[source] + bulge_[i - 1 - i0].free_energy + close, source, i - 1 - i0,
                    0);
    });
  }
  return best;
}

// Internal loops of u unpaired bases on the first strand, from the cells of row i - 1 - u, the
// nearest row first: the bound over that row and all rows above it ends the search, the bound
// over the row alone skips it.
StructureModel::DuplexChoice StructureModel::WithInternalLoop(const Matrix& m,
                                                              const DuplexCell& cell,
                                                              DuplexChoice best) const {
  const int i = cell.i, j = cell.j, n2 = m.n2;
  if (i < 2 || j < 2) return best;
  const OuterParts& outer = m.internal_outer;
  const double close = terminal_mismatch_[cell.inner.FromInner()].free_energy;
  if (!std::isfinite(close) || !LoopBoundBeats(outer.block_least[(i - 2) * n2 + j - 2],
                                               least_internal_all_, close, best.free_energy)) {
    return best;
  }
  for (int u = 1; u <= MaxLoop - 1 && u < i; ++u) {
    const int i0 = i - 1 - u;
    // A loop of one base on each strand is the single mismatch, found apart.
    const int last = j - (u == 1 ? 3 : 2);
    if (last < 0) continue;
    if (!LoopBoundBeats(outer.block_least[i0 * n2 + j - 2], least_internal_from_[u], close,
                        best.free_energy)) {
      break;
    }
    if (!LoopBoundBeats(outer.row_least[i0 * n2 + last], least_internal_[u], close,
                        best.free_energy)) {
      continue;
    }
    const double* sizes = &internal_[static_cast<std::size_t>(u) * (MaxLoop + 1)];
    ForEachBitDown(m.Row(i0), std::max(0, j - 1 - (MaxLoop - u)), last, [&](int j0) {
      const int source = i0 * n2 + j0;
      best.Consider(outer.at[source] + sizes[j - 1 - j0] + close, source, u, j - 1 - j0);
    });
  }
  return best;
}

// Writes the chosen structure in full and the outer parts of the loops that may follow it.
void StructureModel::StoreDuplexCell(Matrix& m, const DuplexCell& cell,
                                     const DuplexChoice& best) const {
  const auto [p, q, x, y] = cell.inner;
  const int* a = m.a.data();
  const int* b = m.b.data();
  Term chosen = duplex_ends_[m.kind][EndIndex(q, p, y, x)];
  if (best.from >= 0) {
    const int i0 = best.from / m.n2, j0 = best.from % m.n2;
    const Term loop = LoopBetween({{a[i0], b[j0], a[i0 + 1], b[j0 + 1]},
                                   cell.inner,
                                   best.first_unpaired,
                                   best.second_unpaired});
    chosen = {m.enthalpy[best.from] + loop.enthalpy, m.entropy[best.from] + loop.entropy,
              m.free_energy[best.from] + loop.free_energy};
  }
  const int index = cell.index;
  m.enthalpy[index] = chosen.enthalpy;
  m.entropy[index] = chosen.entropy;
  m.free_energy[index] = chosen.free_energy;
  m.from[index] = best.from;
  const bool inside = cell.i + 1 < m.n1 && cell.j + 1 < m.n2;
  m.internal_outer.at[index] =
      inside ? chosen.free_energy +
                   terminal_mismatch_[P::Index(p, a[cell.i + 1], q, b[cell.j + 1])].free_energy
             : Infinity;
  m.bulge_outer.at[index] = chosen.free_energy + at_penalty_[p * 4 + q];
}

// The duplex ends at the cell with the most stable end added.
Folding StructureModel::BestDuplex(const Matrix& m, bool end_only) const {
  const auto& ends = duplex_ends_[m.kind];
  int best_cell = -1;
  int best_row = -1;
  Term best_end;
  double best_free_energy = Infinity;
  // Of equally stable duplexes, Primer3 takes the one ending earliest on the first oligo and,
  // on it, latest on the second.
  for (int i = end_only ? m.n1 - 1 : 0; i < m.n1; ++i) {
    ForEachBitDown(m.Row(i), 0, m.n2 - 1, [&](int j) {
      const int cell = i * m.n2 + j;
      const Term& end = ends[EndIndex(m.a[i], m.b[j], i + 1 < m.n1 ? m.a[i + 1] : NoBase,
                                      j + 1 < m.n2 ? m.b[j + 1] : NoBase)];
      const double free_energy = m.free_energy[cell] + end.free_energy;
      if (free_energy < best_free_energy || (free_energy == best_free_energy && i == best_row)) {
        best_free_energy = free_energy;
        best_end = end;
        best_cell = cell;
        best_row = i;
      }
    });
  }
  if (best_cell < 0) return {};
  std::vector<std::pair<int, int>> pairs;
  for (int c = best_cell; c >= 0; c = m.from[c]) pairs.emplace_back(c / m.n2, m.n2 - 1 - c % m.n2);
  std::reverse(pairs.begin(), pairs.end());
  return FinishDuplex(
      std::move(pairs),
      {m.enthalpy[best_cell] + best_end.enthalpy, m.entropy[best_cell] + best_end.entropy}, m.kind);
}

// Initiation, then the salt correction once for each step from one pair to the next.
Folding StructureModel::FinishDuplex(std::vector<std::pair<int, int>> pairs, Energy energy,
                                     int kind) const {
  Folding folding;
  folding.found = true;
  folding.enthalpy = energy.enthalpy + DuplexInitiation.enthalpy;
  folding.entropy = energy.entropy + DuplexInitiation.entropy +
                    salt_entropy_ * static_cast<double>(pairs.size() - 1);
  folding.celsius =
      folding.enthalpy / (folding.entropy + concentration_entropy_[kind]) - CelsiusOffset;
  folding.free_energy = folding.enthalpy - kelvin_ * folding.entropy;
  folding.salt_steps = static_cast<int>(pairs.size()) - 1;
  folding.pairs = std::move(pairs);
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
  for (int i = n - 1; i >= 0; --i)
    ForEachBitDown(m.Row(i), 0, n - 1, [&](int j) { FillHairpinCell(m, i, j); });
  FoldExteriorLoop(m);
  std::vector<std::pair<int, int>> pairs;
  for (int end = n; end > 0;) {
    const Matrix::Prefix& prefix = m.exterior[end];
    if (prefix.helix < 0) {
      --end;
      continue;
    }
    for (int cell = prefix.helix; cell >= 0; cell = m.from[cell])
      pairs.emplace_back(cell / n, cell % n);
    end = prefix.start;
  }
  return FinishHairpin(std::move(pairs), m.exterior[n].energy, n);
}

// Cell (i, j) holds the structure closed by the pair (i, j), salt aside: the stack, bulge or
// internal loop on an inner pair (k, l) of highest melting temperature, unless the hairpin loop
// closed right there replaces it (HairpinLoopReplaces).
void StructureModel::FillHairpinCell(Matrix& m, int i, int j) const {
  const int n = m.n1;
  const int* s = m.a.data();
  Energy best{Infinity, 0};
  double best_kelvin = 0;
  int best_from = -1;
  for (int u = 0; u <= MaxLoop && i + 1 + u < j; ++u) {
    const int k = i + 1 + u;
    const int lowest = std::max(k + MinHairpinLoop + 1, j - 1 - (MaxLoop - u));
    ForEachBitDown(m.Row(k), lowest, j - 1, [&](int l) {
      const int source = k * n + l;
      if (!std::isfinite(m.enthalpy[source])) return;
      const Term loop = LoopBetween(
          {{s[i], s[j], s[i + 1], s[j - 1]}, {s[k], s[l], s[k - 1], s[l + 1]}, u, j - 1 - l});
      const Energy candidate{m.enthalpy[source] + loop.enthalpy, m.entropy[source] + loop.entropy};
      if (!Finite(candidate)) return;
      const double kelvin = candidate.enthalpy / candidate.entropy;
      if (kelvin > best_kelvin) {
        best = candidate;
        best_kelvin = kelvin;
        best_from = source;
      }
    });
  }
  const Energy loop = HairpinLoop(s, i, j);
  if (HairpinLoopReplaces(loop, best)) {
    best = loop;
    best_from = -1;
  }
  const int cell = i * n + j;
  m.enthalpy[cell] = best.enthalpy;
  m.entropy[cell] = best.entropy;
  m.from[cell] = best_from;
}

// The exterior loop, base by base from the 5' end: each prefix keeps the structure of highest
// melting temperature, either the previous prefix with one more unpaired base, or a helix
// closing at its last base (bare, or with a 5' or 3' dangle or a terminal mismatch) after a
// shorter prefix, which stays in only where it is stable at the structure temperature.
void StructureModel::FoldExteriorLoop(Matrix& m) const {
  const int n = m.n1;
  m.exterior.assign(n + 1, {});
  for (int end = 1; end <= n; ++end) {
    m.exterior[end] = m.exterior[end - 1];
    m.exterior[end].helix = -1;
    m.exterior[end].start = end - 1;
    for (const bool dangle3 : {false, true}) {
      const int j = end - 1 - (dangle3 ? 1 : 0);
      if (j <= MinHairpinLoop) continue;
      ForEachBitDown(m.Partners(m.a[j]), 0, j - MinHairpinLoop - 1,
                     [&](int i) { ConsiderExteriorHelix(m, end, i, j, dangle3); });
    }
  }
}

// The helix closed by the pair (i, j), with or without a 5' dangle and with the 3' dangle
// given, as the last helix of the prefix of length `end`.
void StructureModel::ConsiderExteriorHelix(Matrix& m, int end, int i, int j, bool dangle3) const {
  const int cell = i * m.n1 + j;
  if (!std::isfinite(m.enthalpy[cell])) return;
  const int* s = m.a.data();
  Matrix::Prefix& best = m.exterior[end];
  for (int dangle5 = 0; dangle5 < 2 && i - dangle5 >= 0; ++dangle5) {
    const int start = i - dangle5;
    const Energy helix = ExteriorHelix(m.At(cell), s, i, j, dangle5 == 1, dangle3);
    const Energy before = m.exterior[start].energy;
    const bool keep = std::isfinite(before.enthalpy) && FreeEnergy(before, kelvin_) < 0;
    const Energy total = keep ? before + helix : helix;
    if (!Finite(total) || total.enthalpy > 0 || total.entropy > 0) continue;
    const double kelvin = HairpinKelvin(total);
    if (kelvin > best.kelvin) best = {total, kelvin, cell, keep ? start : 0};
  }
}

// The stem closed by the pair (i, j) in the exterior loop, with the pair's A·T penalty and,
// as asked, a 5' or 3' dangle or both as a terminal mismatch.
Energy StructureModel::ExteriorHelix(Energy stem, const int* s, int i, int j, bool dangle5,
                                     bool dangle3) const {
  const Energy helix = stem + AtPenalty(s[j], s[i]);
  if (dangle5 && dangle3)
    return helix + parameters_.loop_mismatch[P::Index(s[j], s[j + 1], s[i], s[i - 1])];
  if (dangle3) return helix + parameters_.dangle_three_prime[P::Index(s[j], s[i], s[j + 1])];
  if (dangle5) return helix + parameters_.dangle_five_prime[P::Index(s[j], s[i], s[i - 1])];
  return helix;
}

// Primer3 calls a hairpin that is unstable at the structure temperature, salt aside, none.
// The salt correction counts once for each step between pairs, one fewer when the
// 3'-terminal base is paired.
Folding StructureModel::FinishHairpin(std::vector<std::pair<int, int>> pairs, Energy total,
                                      int length) const {
  if (!std::isfinite(total.enthalpy) || FreeEnergy(total, kelvin_) >= 0) return {};
  std::sort(pairs.begin(), pairs.end());
  const bool last_paired = std::any_of(
      pairs.begin(), pairs.end(), [length](const auto& pair) { return pair.second == length - 1; });
  const int steps = static_cast<int>(pairs.size()) - 1 - (last_paired ? 1 : 0);
  total.entropy += salt_entropy_ * steps;
  Folding folding;
  folding.found = true;
  folding.enthalpy = total.enthalpy;
  folding.entropy = total.entropy;
  folding.celsius = total.enthalpy / total.entropy - CelsiusOffset;
  folding.free_energy = FreeEnergy(total, kelvin_);
  folding.salt_steps = steps;
  folding.pairs = std::move(pairs);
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

Structure StructureModel::Reported(const Folding& folding, bool three_prime) {
  if (!folding.found) return {};
  return {ReportedTm(folding), folding.free_energy / 1000, three_prime,
          folding.pairs,       folding.enthalpy,           folding.entropy,
          folding.salt_steps};
}

Structure StructureModel::Hairpin(std::string_view oligo) const {
  const Folding folding = FoldHairpin(oligo);
  const int n = static_cast<int>(oligo.size());
  return Reported(folding,
                  PairsNearEnd(folding.pairs, n, true) || PairsNearEnd(folding.pairs, n, false));
}

DimerStructure StructureModel::Describe(const Folding& folding, std::size_t first_length,
                                        std::size_t second_length) {
  if (!folding.found) return {};
  return {Reported(folding, false),
          PairsNearEnd(folding.pairs, static_cast<int>(first_length), true),
          PairsNearEnd(folding.pairs, static_cast<int>(second_length), false)};
}

DimerStructure StructureModel::Dimer(std::string_view first, std::string_view second,
                                     DimerMode mode) const {
  return Describe(FoldDimer(first, second, mode), first.size(), second.size());
}

}  // namespace loopwright::thermo
