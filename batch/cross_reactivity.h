#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch/reference_set.h"
#include "thermo/assay_reactions.h"
#include "thermo/structure_model.h"

namespace loopwright {

/// How another microRNA meets a design's primers.
enum class CrossReactivityKind {
  Identical,          ///< the same sequence: the assay cannot tell the two apart
  ThreePrimeVariant,  ///< the same from the 5' end, 1 or 2 letters longer or shorter at the 3'
  AnchorWobbleAtEnd,  ///< a G·U pair with the RT primer's 3'-terminal letter
  AnchorWobble,       ///< G·U pairs elsewhere in the RT primer's 6-letter extension
  Mismatch,           ///< mismatches (wobbles among them) in the forward primer's part
  FivePrimeShorter,   ///< only letters missing at its 5' end, within the forward primer's part
  Match,              ///< both primers' parts pair perfectly; the sequences differ elsewhere
  Gapped,  ///< the forward primer's part pairs best across a bulge (letters gained or lost)
};

/// The kind as the outputs name it: "identical", "3' variant", "wobble-3'", "wobble",
/// "mismatch", "5' shorter", "match", "gapped".
std::string_view KindName(CrossReactivityKind kind);

/// Another microRNA that a design's primers would likely also detect.
struct CrossReactivity {
  std::string name;
  /// In the forward primer's microRNA part aligned at the anchor, wobbles included; for a
  /// gapped one, the letters substituted, gained or lost.
  int mismatches = 0;
  CrossReactivityKind kind = CrossReactivityKind::Match;
  int unpaired = 0;  ///< the primer's letters past the other microRNA's 5' end
  /// Where the G·U pairs are, counted from the microRNAs' 3' ends (1 is the last letter).
  std::vector<int> wobbles;
  int length_difference = 0;  ///< its length less the design's
  /// °C: the forward primer's microRNA part on the other's cDNA, in the PCR's conditions.
  double forward_tm = 0;
  double delta_tm = 0;  ///< °C: the same part on the design's own cDNA less forward_tm
  /// The RT primer's extension against the other's last AnchorLength letters: Watson-Crick
  /// pairs, rG·dT and rU·dG pairs, and letters that do not pair.
  int anchor_pairs = 0;
  int anchor_wobbles = 0;
  int anchor_mismatches = 0;

  friend bool operator==(const CrossReactivity&, const CrossReactivity&) = default;
};

/// The forward primer's part that comes from the microRNA: it ends where the RT anchor begins.
struct ForwardPart {
  std::size_t length = 0;  ///< the primer's length without its 5' tail
};

/// How far a duplex of the forward primer's part with another microRNA's cDNA may melt below
/// the part's duplex with the design's own cDNA, and below the PCR's annealing temperature,
/// and still be listed (°C).
inline constexpr double CrossTmMargin = 20;
/// The primer's letters aligned thermodynamically, from its 3' end: Primer3 aligns no two
/// oligos both longer.
inline constexpr std::size_t MaxAlignedPrimerPart = 60;
/// The prefilter aligns only microRNAs that share a run of this many letters with the forward
/// primer's part, anywhere: a duplex stable enough to be listed has one.
inline constexpr std::size_t PrefilterSeedLength = 5;
/// A gapped alignment's mismatches are counted with at most this many letters gained or lost.
inline constexpr int MaxGapShift = 3;
/// A forward primer with fewer letters from the microRNA than this tells no family apart.
inline constexpr std::size_t MinSpecificPrimerPart = 10;
inline constexpr char NoSpecificForwardPrimer[] = "no specific forward primer";

/// Whether the forward primer's microRNA part is long enough to tell family members apart.
inline bool HasSpecificForwardPrimer(ForwardPart part) {
  return part.length >= MinSpecificPrimerPart;
}

/// Which microRNAs are aligned thermodynamically: those the seed prefilter keeps, or
/// every one whose anchor pairs (to check the prefilter against).
enum class CandidateFilter { Seed, None };

/// The thermodynamic model in the PCR's conditions (thermo::AssayReactions::pcr), with the
/// parameter tables ThermoParameters::Load finds; built on first use.
const thermo::StructureModel& PcrStructureModel();

/// The microRNAs of the species, other than the design's own entry (the one of its name),
/// that its primers would likely also detect, the closest first (by delta_tm to the whole
/// degree, then the fewer anchor mismatches and wobbles, then delta_tm, then reference order):
/// - identical sequences, and 3' variants (the same from the 5' end, 1 or 2 letters longer
///   or shorter at the 3' end), always;
/// - microRNAs whose last AnchorLength letters pair with the RT primer's extension, exactly
///   or through G·U pairs (their G where the design has A, their U where it has C), and on
///   whose cDNA the forward primer's microRNA part forms a duplex it can extend (its
///   3'-terminal letter paired, or in a G·T pair next to the duplex's last pair) that melts
///   at most CrossTmMargin (delta_tm) below the part's duplex with the design's own cDNA, and
///   at CrossTmMargin below the model's temperature or above (40 °C in the assay's PCR at 60;
///   when the own duplex melts below that, at its Tm). `model` folds in the PCR's conditions.
std::vector<CrossReactivity> FindCrossReactivity(
    const ReferenceSet& reference, std::string_view species, std::string_view own_name,
    const Text& mirna, ForwardPart forward_part, CandidateFilter filter = CandidateFilter::Seed,
    const thermo::StructureModel& model = PcrStructureModel());

}  // namespace loopwright
