#include "batch/cross_reactivity.h"

#include <algorithm>
#include <map>
#include <optional>

#include "design/primer_design.h"

namespace loopwright {

namespace {

/// Whether the forward primer (DNA) forms a G·T pair with the other microRNA's cDNA: the
/// design's G where the other has A, the design's U (T) where it has C.
bool PrimerWobble(char16_t design, char16_t other) {
  return (design == u'G' && other == u'A') || (design == u'U' && other == u'C');
}

/// Every ending that pairs with the RT primer's extension: the design's own with any of its
/// A and C letters replaced by G and U, since rG·dT and rU·dG pairs hold between the RNA and
/// the RT primer (DNA).
std::vector<Text> PairingEndings(TextView anchor) {
  std::vector<Text> endings{Text(anchor)};
  for (std::size_t i = 0; i < anchor.size(); ++i) {
    const char16_t wobble = anchor[i] == u'A' ? u'G' : anchor[i] == u'C' ? u'U' : 0;
    if (wobble == 0) continue;
    const std::size_t count = endings.size();
    for (std::size_t j = 0; j < count; ++j) {
      Text changed = endings[j];
      changed[i] = wobble;
      endings.push_back(std::move(changed));
    }
  }
  return endings;
}

/// The other microRNA against the design at their anchors, or nothing when the primers would
/// not detect it.
std::optional<CrossReactivity> CompareAtAnchors(const Text& mirna, const Text& other,
                                                std::size_t part) {
  CrossReactivity hit;
  const std::size_t end = mirna.size() - AnchorLength;
  const std::size_t other_end = other.size() - AnchorLength;
  for (std::size_t back = 1; back <= AnchorLength; ++back) {
    if (mirna[end - 1 + back] != other[other_end - 1 + back]) {
      // Positions count from the 3' end; the RT primer's 3'-terminal letter pairs with the
      // anchor's first.
      hit.wobbles.push_back(static_cast<int>(AnchorLength + 1 - back));
    }
  }
  const bool anchor_wobbles = !hit.wobbles.empty();
  if (anchor_wobbles) {
    hit.kind = hit.wobbles.front() == static_cast<int>(AnchorLength)
                   ? CrossReactivityKind::AnchorWobbleAtEnd
                   : CrossReactivityKind::AnchorWobble;
  }

  // The primer's letters from its 3' end, against the other's at the same distance from
  // the anchor.
  for (std::size_t back = 1; back <= part; ++back) {
    if (back > other_end) {
      if (back <= ThreePrimeClamp) return std::nullopt;
      hit.unpaired = static_cast<int>(part - back + 1);
      break;
    }
    const char16_t design = mirna[end - back];
    const char16_t theirs = other[other_end - back];
    if (design == theirs) continue;
    if (back <= ThreePrimeClamp || ++hit.mismatches > MaxCrossMismatches) return std::nullopt;
    if (PrimerWobble(design, theirs)) hit.wobbles.push_back(static_cast<int>(AnchorLength + back));
  }
  if (!anchor_wobbles) {
    hit.kind = hit.mismatches > 0 ? CrossReactivityKind::Mismatch
               : hit.unpaired > 0 ? CrossReactivityKind::FivePrimeShorter
                                  : CrossReactivityKind::Match;
  }
  std::sort(hit.wobbles.begin(), hit.wobbles.end());
  return hit;
}

CrossReactivity Listed(CrossReactivityKind kind, int length_difference = 0) {
  CrossReactivity hit;
  hit.kind = kind;
  hit.length_difference = length_difference;
  return hit;
}

}  // namespace

std::string_view KindName(CrossReactivityKind kind) {
  switch (kind) {
    case CrossReactivityKind::Identical: return "identical";
    case CrossReactivityKind::ThreePrimeVariant: return "3' variant";
    case CrossReactivityKind::AnchorWobbleAtEnd: return "wobble-3'";
    case CrossReactivityKind::AnchorWobble: return "wobble";
    case CrossReactivityKind::Mismatch: return "mismatch";
    case CrossReactivityKind::FivePrimeShorter: return "5' shorter";
    case CrossReactivityKind::Match: return "match";
  }
  return "";
}

std::vector<CrossReactivity> FindCrossReactivity(const ReferenceSet& reference,
                                                 std::string_view species,
                                                 std::string_view own_name, const Text& mirna,
                                                 ForwardPart forward_part) {
  // Each entry once, under the first kind it meets, in reference order.
  std::map<std::size_t, CrossReactivity> hits;
  const auto add = [&](std::size_t index, CrossReactivity hit) {
    const ReferenceMirna& other = reference.Entries()[index];
    if (other.species != species || other.name == own_name || hits.contains(index)) return;
    hit.name = other.name;
    hits.emplace(index, std::move(hit));
  };

  for (std::size_t index : reference.WithSequence(mirna)) {
    add(index, Listed(CrossReactivityKind::Identical));
  }
  const TextView sequence(mirna);
  for (std::size_t shorter = 1; shorter <= 2 && shorter < mirna.size(); ++shorter) {
    for (std::size_t index : reference.WithSequence(sequence.substr(0, mirna.size() - shorter))) {
      add(index, Listed(CrossReactivityKind::ThreePrimeVariant, -static_cast<int>(shorter)));
    }
  }
  for (std::size_t index : reference.Extending(mirna)) {
    const std::size_t length = reference.Entries()[index].sequence.size();
    add(index, Listed(CrossReactivityKind::ThreePrimeVariant,
                      static_cast<int>(length) - static_cast<int>(mirna.size())));
  }

  if (mirna.size() >= AnchorLength) {
    const std::size_t part = std::min(forward_part.length, mirna.size() - AnchorLength);
    for (const Text& ending : PairingEndings(sequence.substr(mirna.size() - AnchorLength))) {
      for (std::size_t index : reference.EndingWith(ending)) {
        if (auto hit = CompareAtAnchors(mirna, reference.Entries()[index].sequence, part)) {
          add(index, std::move(*hit));
        }
      }
    }
  }

  std::vector<CrossReactivity> listed;
  listed.reserve(hits.size());
  for (auto& [index, hit] : hits) listed.push_back(std::move(hit));
  return listed;
}

}  // namespace loopwright
