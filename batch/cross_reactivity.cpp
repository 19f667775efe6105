#include "batch/cross_reactivity.h"

#include "design/primer_design.h"

namespace loopwright {

std::vector<CrossReactivity> FindCrossReactivity(const ReferenceSet& reference,
                                                 std::string_view species,
                                                 std::string_view own_name, const Text& mirna,
                                                 ForwardPart forward_part) {
  std::vector<CrossReactivity> hits;
  if (mirna.size() < AnchorLength) return hits;
  const std::size_t part = std::min(forward_part.length, mirna.size() - AnchorLength);
  const std::size_t part_end = mirna.size() - AnchorLength;  // exclusive, in the design

  for (std::size_t index : reference.EndingWith(TextView(mirna).substr(part_end))) {
    const ReferenceMirna& other = reference.Entries()[index];
    if (other.species != species) continue;
    if (own_name.empty() ? other.sequence == mirna : other.name == own_name) continue;

    // Align the two at their anchors and compare the primer's letters from its 3' end.
    const std::size_t other_end = other.sequence.size() - AnchorLength;
    int mismatches = 0;
    for (std::size_t back = 1; back <= part && mismatches <= MaxCrossMismatches; ++back) {
      const bool present = back <= other_end;
      const bool differs = !present || other.sequence[other_end - back] != mirna[part_end - back];
      if (!differs) continue;
      if (back <= ThreePrimeClamp) {
        mismatches = MaxCrossMismatches + 1;
        break;
      }
      ++mismatches;
    }
    if (mismatches <= MaxCrossMismatches) hits.push_back({other.name, mismatches});
  }
  return hits;
}

}  // namespace loopwright
