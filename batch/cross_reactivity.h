#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch/reference_set.h"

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
};

/// The kind as the outputs name it: "identical", "3' variant", "wobble-3'", "wobble",
/// "mismatch", "5' shorter", "match".
std::string_view KindName(CrossReactivityKind kind);

/// Another microRNA that a design's primers would likely also detect.
struct CrossReactivity {
  std::string name;
  int mismatches = 0;  ///< in the forward primer's microRNA part, wobbles included
  CrossReactivityKind kind = CrossReactivityKind::Match;
  int unpaired = 0;  ///< the primer's letters past the other microRNA's 5' end
  /// Where the G·U pairs are, counted from the microRNAs' 3' ends (1 is the last letter).
  std::vector<int> wobbles;
  int length_difference = 0;  ///< of a 3' variant: its length less the design's

  friend bool operator==(const CrossReactivity&, const CrossReactivity&) = default;
};

/// The forward primer's part that comes from the microRNA: it ends where the RT anchor begins.
struct ForwardPart {
  std::size_t length = 0;  ///< the primer's length without its 5' tail
};

inline constexpr int MaxCrossMismatches = 2;
/// Mismatches at the primer's 3'-most letters stop extension, so a hit allows none there.
inline constexpr std::size_t ThreePrimeClamp = 3;
/// A forward primer with fewer letters from the microRNA than this tells no family apart.
inline constexpr std::size_t MinSpecificPrimerPart = 10;
inline constexpr char NoSpecificForwardPrimer[] = "no specific forward primer";

/// Whether the forward primer's microRNA part is long enough to tell family members apart.
inline bool HasSpecificForwardPrimer(ForwardPart part) {
  return part.length >= MinSpecificPrimerPart;
}

/// The microRNAs of the species, other than the design's own entry (the one of its name),
/// that its primers would likely also detect, in reference order:
/// - identical sequences, and 3' variants (the same from the 5' end, 1 or 2 letters longer
///   or shorter at the 3' end);
/// - microRNAs whose last AnchorLength letters pair with the RT primer's extension, exactly
///   or through G·U pairs (their G where the design has A, their U where it has C), and whose
///   letters before those, aligned at that end, pair with the forward primer's microRNA part
///   with at most MaxCrossMismatches mismatches, none in its ThreePrimeClamp 3'-most letters.
///   There the primer meets DNA, so its G·T pairs (design G where they have A, design U where
///   they have C) count as mismatches; letters missing at their 5' end are counted apart.
std::vector<CrossReactivity> FindCrossReactivity(const ReferenceSet& reference,
                                                 std::string_view species,
                                                 std::string_view own_name, const Text& mirna,
                                                 ForwardPart forward_part);

}  // namespace loopwright
