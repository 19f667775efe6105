#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "batch/design_structures.h"
#include "thermo/structure_model.h"

namespace loopwright {

/// The pairs of oligos that meet when assays share a reaction.
enum class PoolCheck {
  RtRt,            ///< two assays' RT primers in the pooled RT step
  ForwardRt,       ///< an assay's forward primer on another's RT primer, in its PCR
  ForwardCdna,     ///< an assay's forward primer on another microRNA's cDNA, in its PCR
  ForwardForward,  ///< two forward primers, in a pooled pre-amplification
  ForwardReverse,  ///< a forward primer with the universal reverse primer there
};

/// The check as the outputs name it: "rtRt", "forwardRt", "forwardCdna", "forwardForward",
/// "forwardReverse".
std::string_view PoolCheckName(PoolCheck check);

/// One assay of a pool, its oligos in DNA letters.
struct PoolAssay {
  std::string label;    ///< the record's name, or its sequence when unnamed
  std::string forward;  ///< the forward primer, at most MaxCheckedPrimerLength letters
  std::string rt;       ///< the RT primer
  std::string cdna;     ///< the microRNA's cDNA: its DNA form reverse-complemented
};

struct DesignOutcome;

/// The assay of a designed record: labelled with its name, or its microRNA when unnamed.
PoolAssay PoolAssayOf(const DesignOutcome& design);

/// For the ForwardReverse check, which pairs an assay with the reverse primer.
inline constexpr std::size_t ReversePrimerIndex = std::numeric_limits<std::size_t>::max();

/// A checked pair of a pool, with Primer3's numbers and pairs for its structure and its
/// verdict in its step, as a single design's checks give them.
struct PoolPair {
  std::size_t first = 0;   ///< the assay whose oligo is the first strand
  std::size_t second = 0;  ///< the other assay, or ReversePrimerIndex
  PoolCheck check = PoolCheck::RtRt;
  /// The structure judged: the RT primers' whole duplex or that of their single-stranded
  /// tails (positions of the whole primers), as the RT check of one design weighs them.
  thermo::Structure structure;
  double fraction = 0;  ///< of the scarcer strand held in it at its step's conditions
  double celsius = 0;
  bool extendable = false;
  bool warns = false;
  std::string reason;  ///< why it warns; empty when it does not
};

/// The pair's structure drawn in three lines (thermo::DrawDuplex) on the oligos it pairs,
/// complemented where the structure is of their complements.
std::array<std::string, 3> DrawPoolPair(const std::vector<PoolAssay>& assays, const PoolPair& pair);

/// Pairs that do not warn are kept when they come this close to their threshold: a share of
/// at least a tenth of it, so that users see what a change of conditions would make warn.
inline constexpr double PoolNearFactor = 10;

/// Every pair of a pool checked: the pairs that warn or come near, in a stable order (by
/// check, then first assay, then second), and, for splitting, the worst share of threshold of
/// each two assays (symmetric, row by row: 1 and above warns) and the highest Tm of any pair of
/// theirs.
struct PoolReport {
  std::size_t assays = 0;
  std::vector<PoolPair> pairs;
  std::vector<float> severity;  ///< assays × assays
  std::vector<float> worst_tm;  ///< assays × assays, °C

  float Severity(std::size_t i, std::size_t j) const { return severity[i * assays + j]; }
  float WorstTm(std::size_t i, std::size_t j) const { return worst_tm[i * assays + j]; }
};

/// Checks the pairs of pools in the reactions of StructureOptions: RT primers with each other
/// in the RT step; each forward primer with the other assays' RT primers and cDNA in the PCR;
/// with `preamp` also forward primers with each other and with the reverse primer. Thread-safe.
class PoolChecker {
 public:
  PoolChecker(const thermo::ThermoParameters& parameters, const StructureOptions& options);

  PoolReport Check(const std::vector<PoolAssay>& assays, bool preamp, unsigned threads) const;

 private:
  /// An RT primer's single-stranded tail beyond its own stem-loop's last pair, and the
  /// stem-loop's constant in the RT step.
  struct RtTail {
    double stem_loop_constant = 0;
    std::size_t start = 0;
  };
  RtTail TailOf(const std::string& rt) const;

  /// The pairs of one assay as the first strand, appended to `pairs`; its row of severities
  /// and Tm values raised where they are higher.
  void CheckRow(const std::vector<PoolAssay>& assays, const std::vector<RtTail>& tails,
                std::size_t i, bool preamp, std::vector<PoolPair>& pairs,
                std::vector<float>& severity, std::vector<float>& worst_tm) const;

  StructureOptions options_;
  thermo::StructureModel model_;
  std::string reverse_;
};

/// Splits assays into pools so that no two in one pool warn together when that is possible,
/// and otherwise with the fewest and weakest such pairs; pools of at most `max_size` assays,
/// as few as that allows and balanced, or exactly `pools` pools when that is given (non-zero).
/// The assignment: each assay's pool, from 1.
std::vector<std::size_t> SplitPools(const PoolReport& report, std::size_t max_size,
                                    std::size_t pools = 0);

}  // namespace loopwright
