#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch/reference_set.h"

namespace loopwright {

/// Another microRNA that a design's primers would likely also detect.
struct CrossReactivity {
  std::string name;
  int mismatches = 0;

  friend bool operator==(const CrossReactivity&, const CrossReactivity&) = default;
};

/// The forward primer's part that comes from the microRNA: it ends where the RT anchor begins.
struct ForwardPart {
  std::size_t length = 0;  ///< the primer's length without its 5' tail
};

inline constexpr int MaxCrossMismatches = 2;
/// Mismatches at the primer's 3'-most letters stop extension, so a hit allows none there.
inline constexpr std::size_t ThreePrimeClamp = 3;

/// The microRNAs of the species, other than the design's own, whose last AnchorLength letters
/// pair with the RT primer's extension (equal the design's last letters) and whose letters
/// before those match the forward primer's microRNA part with at most MaxCrossMismatches
/// mismatches, none in its ThreePrimeClamp 3'-most letters. Letters missing at a shorter
/// microRNA's 5' end count as mismatches. The design's own entry is the one of its name, or
/// for an unnamed design any entry with the same sequence. In reference order.
std::vector<CrossReactivity> FindCrossReactivity(const ReferenceSet& reference,
                                                 std::string_view species,
                                                 std::string_view own_name, const Text& mirna,
                                                 ForwardPart forward_part);

}  // namespace loopwright
