#include "batch/pool_check.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <thread>
#include <tuple>

#include "batch/record_design.h"
#include "thermo/assay_structures.h"
#include "thermo/check_verdicts.h"
#include "thermo/extendable_end.h"
#include "thermo/held_fraction.h"

namespace loopwright {

PoolAssay PoolAssayOf(const DesignOutcome& design) {
  PoolAssay assay;
  assay.label = design.name.empty() ? ToUtf8(design.design.mirna) : design.name;
  AppendUtf8(assay.forward, design.design.forward_primer);
  AppendUtf8(assay.rt, design.design.rt_primer);
  std::string dna;
  AppendUtf8(dna, design.design.dna_form);
  assay.cdna = thermo::ReverseComplement(dna);
  return assay;
}

namespace {

/// The structure's pairs moved by `first` and `second` on their strands.
void Shift(thermo::Structure& structure, std::size_t first, std::size_t second) {
  for (auto& [x, y] : structure.pairs) {
    x += static_cast<int>(first);
    y += static_cast<int>(second);
  }
}

/// What judging a pair needs of the checker.
struct Judge {
  const StructureOptions& options;

  double Constant(const thermo::Structure& s, const thermo::StructureConditions& step) const {
    return s.pairs.empty()
               ? 0
               : thermo::EquilibriumConstant(thermo::FreeEnergyIn(s, options.conditions, step),
                                             step.structure_celsius);
  }
  double Threshold(bool makes_product) const {
    return (makes_product ? options.thresholds.product_percent
                          : options.thresholds.efficiency_percent) /
           100;
  }
  /// Completes a pair's verdict from its share and extendable ends; keeps it when it warns or
  /// comes near. `describe` gives the reason.
  template <typename Describe>
  void Finish(PoolPair pair, bool makes_product, std::vector<PoolPair>& kept, float& severity,
              float& worst_tm, Describe describe) const {
    worst_tm = std::max(worst_tm, static_cast<float>(pair.structure.tm));
    const double threshold = Threshold(makes_product);
    pair.warns = pair.extendable && pair.fraction >= threshold &&
                 pair.structure.tm >= options.thresholds.tm_floor;
    if (pair.warns) {
      severity = std::max(severity, static_cast<float>(pair.fraction / threshold));
      pair.reason = describe() + ": " + thermo::HeldPercent(pair.fraction) + " at " +
                    thermo::StepCelsius(pair.celsius);
    }
    if (pair.warns || (pair.extendable && pair.fraction * PoolNearFactor >= threshold)) {
      kept.push_back(std::move(pair));
    }
  }
};

bool Extends(const thermo::Structure& s, int first_length, int second_length, bool second_too) {
  if (s.complements || s.pairs.empty()) return false;
  return thermo::ExtendableEnd(s.pairs, first_length, thermo::Strand::First) ||
         (second_too && thermo::ExtendableEnd(s.pairs, second_length, thermo::Strand::Second));
}

int Length(const std::string& oligo) { return static_cast<int>(oligo.size()); }

/// The duplex of two oligos that pairs the 3' end of either, the more stable.
thermo::Structure EitherEnd(const thermo::StructureModel& model, std::string_view x,
                            std::string_view y) {
  const thermo::DimerStructure first = model.Dimer(x, y, thermo::DimerMode::End1);
  const thermo::DimerStructure second = model.Dimer(x, y, thermo::DimerMode::End2);
  return (second.Tm() > first.Tm() ? second : first).Either();
}

PoolPair MakePair(std::size_t first, std::size_t second, PoolCheck check,
                  thermo::Structure structure, double celsius) {
  PoolPair pair;
  pair.first = first;
  pair.second = second;
  pair.check = check;
  pair.structure = std::move(structure);
  pair.celsius = celsius;
  return pair;
}

}  // namespace

std::string_view PoolCheckName(PoolCheck check) {
  switch (check) {
    case PoolCheck::RtRt: return "rtRt";
    case PoolCheck::ForwardRt: return "forwardRt";
    case PoolCheck::ForwardCdna: return "forwardCdna";
    case PoolCheck::ForwardForward: return "forwardForward";
    case PoolCheck::ForwardReverse: return "forwardReverse";
  }
  return {};
}

PoolChecker::PoolChecker(const thermo::ThermoParameters& parameters,
                         const StructureOptions& options)
    : options_(options),
      model_(parameters, options.conditions),
      reverse_(ToUtf8(UniversalReversePrimer)) {}

PoolChecker::RtTail PoolChecker::TailOf(const std::string& rt) const {
  const thermo::Structure stem_loop = model_.Hairpin(rt);
  RtTail tail;
  for (const auto& pair : stem_loop.pairs) {
    tail.start = std::max(tail.start, static_cast<std::size_t>(pair.second) + 1);
  }
  const thermo::StructureConditions& rt_step = options_.reactions.rt;
  if (!stem_loop.pairs.empty()) {
    tail.stem_loop_constant = thermo::EquilibriumConstant(
        thermo::FreeEnergyIn(stem_loop, options_.conditions, rt_step), rt_step.structure_celsius);
  }
  return tail;
}

void PoolChecker::CheckRow(const std::vector<PoolAssay>& assays, const std::vector<RtTail>& tails,
                           std::size_t i, bool preamp, std::vector<PoolPair>& pairs,
                           std::vector<float>& severity, std::vector<float>& worst_tm) const {
  const std::size_t n = assays.size();
  const PoolAssay& a = assays[i];
  const thermo::StructureConditions& rt_step = options_.reactions.rt;
  const thermo::StructureConditions& pcr = options_.reactions.pcr;
  const double rt_molar = rt_step.oligo_nm * 1e-9;
  const double primer_molar = pcr.oligo_nm * 1e-9;
  // A cDNA is a few copies against the primers' millions: its share bound is K·c/(1 + K·c).
  constexpr double CdnaMolar = 1e-18;
  const Judge judge{options_};

  const RtTail& own = tails[i];
  for (std::size_t j = 0; j < n; ++j) {
    if (j == i) continue;
    const PoolAssay& b = assays[j];
    float& row_severity = severity[i * n + j];
    float& row_tm = worst_tm[i * n + j];

    // RT primers: the whole duplex needs both unfolded from their stem-loops; the tails pair
    // with the stem-loops kept. The one that can be extended and holds more is judged. Two
    // RT primers are one pair, checked once with either 3' end.
    if (j > i) {
      const RtTail& other = tails[j];
      PoolPair whole =
          MakePair(i, j, PoolCheck::RtRt, EitherEnd(model_, a.rt, b.rt), rt_step.structure_celsius);
      const double unfolded = (1 + own.stem_loop_constant) * (1 + other.stem_loop_constant);
      whole.fraction = thermo::HeterodimerFraction(
          judge.Constant(whole.structure, rt_step) / unfolded, rt_molar, rt_molar);
      whole.extendable = Extends(whole.structure, Length(a.rt), Length(b.rt), true);
      PoolPair tails = MakePair(i, j, PoolCheck::RtRt, {}, rt_step.structure_celsius);
      if (a.rt.size() - own.start >= thermo::MinExtendedHelix &&
          b.rt.size() - other.start >= thermo::MinExtendedHelix) {
        tails.structure = EitherEnd(model_, std::string_view(a.rt).substr(own.start),
                                    std::string_view(b.rt).substr(other.start));
        Shift(tails.structure, own.start, other.start);
        tails.fraction = thermo::HeterodimerFraction(judge.Constant(tails.structure, rt_step),
                                                     rt_molar, rt_molar);
        tails.extendable = Extends(tails.structure, Length(a.rt), Length(b.rt), true);
      }
      const bool by_tails =
          tails.extendable && (!whole.extendable || tails.fraction > whole.fraction);
      judge.Finish(
          by_tails ? std::move(tails) : std::move(whole), false, pairs, row_severity, row_tm, [&] {
            return by_tails
                       ? "RT primers of " + a.label + " and " + b.label +
                             " pair their single-stranded 3' ends"
                       : "RT primer of " + a.label + " pairs its 3' end with that of " + b.label;
          });
    }

    // The forward primer on the other assay's RT primer, carried into the PCR. A duplex that
    // pairs none of that primer's own extension is one with the stem-loop every RT primer
    // shares, which each design's own check judges.
    const thermo::Structure on_rt = model_.Dimer(a.forward, b.rt, thermo::DimerMode::End1).First();
    const int extension = Length(b.rt) - static_cast<int>(AnchorLength);
    if (std::any_of(on_rt.pairs.begin(), on_rt.pairs.end(),
                    [extension](const auto& pair) { return pair.second >= extension; })) {
      PoolPair pair = MakePair(i, j, PoolCheck::ForwardRt, on_rt, pcr.structure_celsius);
      pair.fraction =
          thermo::HeterodimerFraction(judge.Constant(pair.structure, pcr), primer_molar, rt_molar);
      pair.extendable = Extends(pair.structure, Length(a.forward), Length(b.rt), true);
      judge.Finish(std::move(pair), true, pairs, row_severity, row_tm, [&] {
        return "forward primer of " + a.label + " pairs at a 3' end with the RT primer of " +
               b.label;
      });
    }

    // The forward primer priming on another microRNA's cDNA.
    {
      PoolPair pair = MakePair(i, j, PoolCheck::ForwardCdna,
                               model_.Dimer(a.forward, b.cdna, thermo::DimerMode::End1).First(),
                               pcr.structure_celsius);
      pair.fraction =
          thermo::HeterodimerFraction(judge.Constant(pair.structure, pcr), primer_molar, CdnaMolar);
      pair.extendable = Extends(pair.structure, Length(a.forward), Length(b.cdna), false);
      judge.Finish(std::move(pair), true, pairs, row_severity, row_tm, [&] {
        return "forward primer of " + a.label + " primes on the cDNA of " + b.label;
      });
    }

    if (preamp && j > i) {
      PoolPair pair = MakePair(i, j, PoolCheck::ForwardForward,
                               EitherEnd(model_, a.forward, b.forward), pcr.structure_celsius);
      pair.fraction = thermo::HeterodimerFraction(judge.Constant(pair.structure, pcr), primer_molar,
                                                  primer_molar);
      pair.extendable = Extends(pair.structure, Length(a.forward), Length(b.forward), true);
      judge.Finish(std::move(pair), true, pairs, row_severity, row_tm, [&] {
        return "forward primers of " + a.label + " and " + b.label + " pair at a 3' end";
      });
    }
  }

  if (preamp) {
    PoolPair pair = MakePair(i, ReversePrimerIndex, PoolCheck::ForwardReverse,
                             thermo::PairEnd(model_, a.forward, reverse_), pcr.structure_celsius);
    pair.fraction = thermo::HeterodimerFraction(judge.Constant(pair.structure, pcr), primer_molar,
                                                primer_molar);
    pair.extendable = Extends(pair.structure, Length(a.forward), Length(reverse_), true);
    float unused_severity = 0, unused_tm = 0;
    judge.Finish(std::move(pair), true, pairs, unused_severity, unused_tm, [&] {
      return "forward primer of " + a.label + " and the reverse primer pair at a 3' end";
    });
  }
}

PoolReport PoolChecker::Check(const std::vector<PoolAssay>& assays, bool preamp,
                              unsigned threads) const {
  const std::size_t n = assays.size();
  PoolReport report;
  report.assays = n;
  report.severity.assign(n * n, 0);
  report.worst_tm.assign(n * n, 0);
  std::vector<RtTail> tails;
  tails.reserve(n);
  for (const PoolAssay& assay : assays) tails.push_back(TailOf(assay.rt));
  std::vector<std::vector<PoolPair>> rows(n);
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i; (i = next++) < n;) {
      CheckRow(assays, tails, i, preamp, rows[i], report.severity, report.worst_tm);
    }
  };
  std::vector<std::jthread> workers;
  for (unsigned t = 1; t < std::max(1u, threads); ++t) workers.emplace_back(work);
  work();
  workers.clear();

  // Each row was written by one thread; a pair of assays counts once, at its worst.
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      for (auto* matrix : {&report.severity, &report.worst_tm}) {
        float& x = (*matrix)[i * n + j];
        float& y = (*matrix)[j * n + i];
        x = y = std::max(x, y);
      }
    }
  }
  for (auto& row : rows) {
    std::move(row.begin(), row.end(), std::back_inserter(report.pairs));
  }
  std::stable_sort(report.pairs.begin(), report.pairs.end(), [](const auto& x, const auto& y) {
    return std::tuple(x.check, x.first, x.second) < std::tuple(y.check, y.first, y.second);
  });
  return report;
}

namespace {

/// Assays placed into `count` pools of at most `capacity` each.
class Placement {
 public:
  static constexpr std::size_t Unplaced = std::numeric_limits<std::size_t>::max();

  Placement(const PoolReport& report, std::size_t count, std::size_t capacity)
      : report_(report),
        n_(report.assays),
        count_(count),
        capacity_(capacity),
        pool_(n_, Unplaced),
        sizes_(count, 0),
        weight_(n_ * count, 0) {}

  /// Places the assays the most constrained first (by the pools its conflicts already use,
  /// then by its conflicts' weight, DSatur's order), each into the pool with room where its
  /// conflicts weigh least, the smallest of those.
  void PlaceGreedily() {
    std::vector<double> degree(n_, 0);
    for (std::size_t i = 0; i < n_; ++i) {
      for (std::size_t j = 0; j < n_; ++j) degree[i] += report_.Severity(i, j);
    }
    std::vector<std::size_t> saturation(n_, 0);
    for (std::size_t placed = 0; placed < n_; ++placed) {
      std::size_t next = Unplaced;
      for (std::size_t i = 0; i < n_; ++i) {
        if (pool_[i] == Unplaced &&
            (next == Unplaced ||
             std::tie(saturation[i], degree[i]) > std::tie(saturation[next], degree[next]))) {
          next = i;
        }
      }
      const std::size_t best = LightestPool(next);
      Assign(next, best);
      for (std::size_t j = 0; j < n_; ++j) {
        if (pool_[j] == Unplaced && report_.Severity(next, j) > 0 && Weight(j, best) == 0) {
          ++saturation[j];
        }
        weight_[j * count_ + best] += report_.Severity(next, j);
      }
    }
  }

  /// Moves single assays to pools with room and swaps two assays of different pools while
  /// that lowers the weight of the conflicts inside pools: the greedy placement can leave a
  /// conflict that a later assay's move would undo.
  void Improve() {
    constexpr int MaxRounds = 50;
    for (int round = 0; round < MaxRounds; ++round) {
      Tabulate();
      bool improved = false;
      for (std::size_t i = 0; i < n_ && !improved; ++i) {
        improved = Weight(i, pool_[i]) > 0 && (TryMove(i) || TrySwap(i));
      }
      if (!improved) break;
    }
    Tabulate();
  }

  /// The weight of the conflicts left inside pools.
  double Left() const {
    double left = 0;
    for (std::size_t i = 0; i < n_; ++i) left += Weight(i, pool_[i]);
    return left / 2;
  }

  std::vector<std::size_t>& Pools() { return pool_; }

 private:
  double Weight(std::size_t i, std::size_t p) const { return weight_[i * count_ + p]; }

  std::size_t LightestPool(std::size_t i) const {
    std::size_t best = Unplaced;
    for (std::size_t p = 0; p < count_; ++p) {
      if (sizes_[p] < capacity_ &&
          (best == Unplaced ||
           std::pair(Weight(i, p), sizes_[p]) < std::pair(Weight(i, best), sizes_[best]))) {
        best = p;
      }
    }
    return best;
  }

  void Assign(std::size_t i, std::size_t p) {
    if (pool_[i] != Unplaced) --sizes_[pool_[i]];
    pool_[i] = p;
    ++sizes_[p];
  }

  /// The weight of each assay's conflicts with the assays of each pool, anew.
  void Tabulate() {
    std::fill(weight_.begin(), weight_.end(), 0);
    for (std::size_t i = 0; i < n_; ++i) {
      for (std::size_t j = 0; j < n_; ++j) {
        if (j != i) weight_[i * count_ + pool_[j]] += report_.Severity(i, j);
      }
    }
  }

  bool TryMove(std::size_t i) {
    for (std::size_t p = 0; p < count_; ++p) {
      if (p != pool_[i] && sizes_[p] < capacity_ && Weight(i, p) < Weight(i, pool_[i])) {
        Assign(i, p);
        return true;
      }
    }
    return false;
  }

  bool TrySwap(std::size_t i) {
    for (std::size_t j = 0; j < n_; ++j) {
      const std::size_t p = pool_[i], q = pool_[j];
      if (p == q) continue;
      const double w = report_.Severity(i, j);
      const double gain = Weight(i, p) + Weight(j, q) - (Weight(i, q) - w) - (Weight(j, p) - w);
      if (gain > 0) {
        std::swap(pool_[i], pool_[j]);
        return true;
      }
    }
    return false;
  }

  const PoolReport& report_;
  std::size_t n_, count_, capacity_;
  std::vector<std::size_t> pool_;
  std::vector<std::size_t> sizes_;
  /// weight_[i * count_ + p]: the weight of i's conflicts with the assays of pool p.
  std::vector<double> weight_;
};

/// The assays placed in `count` balanced pools: greedily, then improved.
Placement Placed(const PoolReport& report, std::size_t count) {
  Placement placement(report, count, (report.assays + count - 1) / count);
  placement.PlaceGreedily();
  if (placement.Left() > 0) placement.Improve();
  return placement;
}

}  // namespace

std::vector<std::size_t> SplitPools(const PoolReport& report, std::size_t max_size,
                                    std::size_t pools) {
  const std::size_t n = report.assays;
  if (n == 0) return {};
  std::vector<std::size_t> assignment;
  if (pools > 0) {
    assignment = std::move(Placed(report, std::min(pools, n)).Pools());
  } else {
    // The fewest pools the size allows, more only while conflicts are left inside one.
    const std::size_t size = std::max<std::size_t>(1, max_size);
    for (std::size_t count = (n + size - 1) / size; count <= n; ++count) {
      Placement placement = Placed(report, count);
      const bool apart = placement.Left() == 0;
      assignment = std::move(placement.Pools());
      if (apart) break;
    }
  }
  for (std::size_t& p : assignment) ++p;
  return assignment;
}

}  // namespace loopwright
