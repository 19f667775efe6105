#include "batch/cross_reactivity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

#include "design/primer_design.h"

namespace loopwright {

namespace {

/// Whether the forward primer (DNA) forms a G·T pair with the other microRNA's cDNA: the
/// design's G where the other has A, the design's U (T) where it has C.
bool PrimerWobble(char16_t design, char16_t other) {
  return (design == u'G' && other == u'A') || (design == u'U' && other == u'C');
}

/// Whether the RT primer (DNA) pairs with the other microRNA through an rG·dT or rU·dG pair:
/// their G where the design has A, their U where it has C.
bool AnchorWobble(char16_t design, char16_t other) {
  return (design == u'A' && other == u'G') || (design == u'C' && other == u'U');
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

/// DNA letters as the structure model reads them, 5'→3'.
std::string Dna(TextView rna) {
  std::string dna(rna.size(), 'A');
  std::transform(rna.begin(), rna.end(), dna.begin(),
                 [](char16_t letter) { return letter == u'U' ? 'T' : static_cast<char>(letter); });
  return dna;
}

/// The first strand made from a microRNA: its reverse complement in DNA letters.
std::string Cdna(TextView rna) {
  std::string cdna(rna.size(), 'A');
  std::transform(rna.rbegin(), rna.rend(), cdna.begin(), [](char16_t letter) {
    switch (letter) {
      case u'A': return 'T';
      case u'C': return 'G';
      case u'G': return 'C';
      default: return 'A';
    }
  });
  return cdna;
}

/// The RT primer's extension against the other's last AnchorLength letters, aligned at their
/// 3' ends; a letter the other lacks pairs with nothing.
void CompareAnchors(TextView mirna, TextView other, CrossReactivity& hit) {
  for (std::size_t back = 1; back <= AnchorLength; ++back) {
    if (back > mirna.size()) break;
    const char16_t design = mirna[mirna.size() - back];
    if (back <= other.size() && other[other.size() - back] == design) {
      ++hit.anchor_pairs;
    } else if (back <= other.size() && AnchorWobble(design, other[other.size() - back])) {
      ++hit.anchor_wobbles;
      hit.wobbles.push_back(static_cast<int>(back));
    } else {
      ++hit.anchor_mismatches;
    }
  }
}

/// The primer's letters from its 3' end against the other's at the same distance from the
/// anchor: mismatches, the G·T pairs among them, and the primer's letters past its 5' end.
void CompareUngapped(TextView part, TextView other_before_anchor, CrossReactivity& hit) {
  for (std::size_t back = 1; back <= part.size(); ++back) {
    if (back > other_before_anchor.size()) {
      hit.unpaired = static_cast<int>(part.size() - back + 1);
      break;
    }
    const char16_t design = part[part.size() - back];
    const char16_t theirs = other_before_anchor[other_before_anchor.size() - back];
    if (design == theirs) continue;
    ++hit.mismatches;
    if (PrimerWobble(design, theirs)) hit.wobbles.push_back(static_cast<int>(AnchorLength + back));
  }
}

/// Substitutions, insertions and deletions between the primer's part and the other's letters
/// before the anchor, aligned at the anchor with at most MaxGapShift letters gained or lost;
/// letters beyond either 5' end cost nothing (the primer's are counted as unpaired).
struct Edits {
  int edits = std::numeric_limits<int>::max();
  int unpaired = 0;
};

constexpr int EditBand = 2 * MaxGapShift + 1;
constexpr int FarEdits = std::numeric_limits<int>::max() / 2;
using EditRow = std::array<int, EditBand>;

/// The cost of the primer's last a letters against the other's last b letters, b at `column`
/// of row a: a substitution from the row before, a letter of the primer lost, or one of the
/// other's gained.
int EditCell(const EditRow& previous, const EditRow& current, int column, int a, int b,
             TextView part, TextView other) {
  const int m = static_cast<int>(part.size());
  const int k = static_cast<int>(other.size());
  int cost = a == 0 && b == 0 ? 0 : FarEdits;
  if (a > 0 && b > 0) {
    cost = std::min(cost, previous[column] + (part[m - a] == other[k - b] ? 0 : 1));
  }
  if (a > 0 && column + 1 < EditBand) cost = std::min(cost, previous[column + 1] + 1);
  if (b > 0 && column > 0) cost = std::min(cost, current[column - 1] + 1);
  return cost;
}

Edits CountEdits(TextView part, TextView other) {
  const int m = static_cast<int>(part.size());
  const int k = static_cast<int>(other.size());
  // Row a holds the cost of the primer's last a letters against the other's last b letters,
  // at column b − a + MaxGapShift.
  EditRow previous, current;
  previous.fill(FarEdits);
  Edits best;
  const auto finish = [&best](int edits, int unpaired) {
    if (edits < best.edits || (edits == best.edits && unpaired < best.unpaired)) {
      best = {edits, unpaired};
    }
  };
  for (int a = 0; a <= m; ++a) {
    current.fill(FarEdits);
    for (int column = std::max(0, MaxGapShift - a);
         column < EditBand && a + column - MaxGapShift <= k; ++column) {
      const int b = a + column - MaxGapShift;
      const int cost = EditCell(previous, current, column, a, b, part, other);
      current[column] = cost;
      if (a == m) finish(cost, 0);
      if (b == k) finish(cost, m - a);
    }
    std::swap(previous, current);
  }
  return best;
}

/// The runs of PrefilterSeedLength letters of a text, as a set of their codes.
class Seeds {
 public:
  explicit Seeds(TextView text) {
    ForEachSeed(text, [this](std::size_t code) { present_[code] = true; });
  }
  /// Whether the text shares a run with the one the seeds were taken from.
  bool Shared(TextView text) const {
    bool shared = false;
    ForEachSeed(text, [&](std::size_t code) { shared = shared || present_[code]; });
    return shared;
  }

 private:
  static constexpr std::size_t Codes = std::size_t{1} << (2 * PrefilterSeedLength);

  template <typename Visit>
  static void ForEachSeed(TextView text, Visit visit) {
    std::size_t code = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::size_t letter = text[i] == u'A'   ? 0
                                 : text[i] == u'C' ? 1
                                 : text[i] == u'G' ? 2
                                                   : 3;
      code = (code * 4 + letter) % Codes;
      if (i + 1 >= PrefilterSeedLength) visit(code);
    }
  }

  std::vector<bool> present_ = std::vector<bool>(Codes);
};

/// The most stable duplex of the primer's part on a cDNA that the polymerase can extend: its
/// 3'-terminal letter paired, or in a G·T pair next to the duplex's last pair, which
/// polymerases extend almost as well as a Watson-Crick pair.
struct PrimerDuplex {
  double tm = 0;  ///< °C; 0 when none forms
  bool gapped = false;
};

bool TerminalGtPair(const thermo::Folding& folding, std::string_view primer,
                    std::string_view cdna) {
  if (!folding.found || folding.pairs.empty()) return false;
  const auto [i, j] = folding.pairs.back();
  if (static_cast<std::size_t>(i) + 2 != primer.size() || j == 0) return false;
  const char last = primer.back();
  const char opposite = cdna[static_cast<std::size_t>(j) - 1];
  return (last == 'G' && opposite == 'T') || (last == 'T' && opposite == 'G');
}

PrimerDuplex ExtendableDuplex(const thermo::StructureModel& model, std::string_view primer,
                              std::string_view cdna) {
  const thermo::DimerFoldings folds = model.FoldDimerAnyAndEnd(primer, cdna);
  const thermo::Folding* chosen = folds.end.found ? &folds.end : nullptr;
  if (TerminalGtPair(folds.any, primer, cdna) &&
      (chosen == nullptr || folds.any.celsius > chosen->celsius)) {
    chosen = &folds.any;
  }
  if (chosen == nullptr) return {};
  const auto& pairs = chosen->pairs;
  const bool gapped = std::any_of(pairs.begin(), pairs.end(), [&pairs](const auto& pair) {
    return pair.first + pair.second != pairs.front().first + pairs.front().second;
  });
  return {std::max(chosen->celsius, 0.0), gapped};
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
    case CrossReactivityKind::Gapped: return "gapped";
  }
  return "";
}

const thermo::StructureModel& PcrStructureModel() {
  static const thermo::StructureModel model(thermo::ThermoParameters::Load(),
                                            thermo::AssayReactions{}.pcr);
  return model;
}

namespace {

/// The entries of the species to judge, the design's own left out, each once with the kind it
/// is listed as whatever its figures (identical sequences and 3' variants), or none for those
/// whose anchor pairs, listed only when their duplex comes close enough.
std::map<std::size_t, std::optional<CrossReactivityKind>> Candidates(const ReferenceSet& reference,
                                                                     std::string_view species,
                                                                     std::string_view own_name,
                                                                     const Text& mirna) {
  std::map<std::size_t, std::optional<CrossReactivityKind>> candidates;
  const auto add = [&](std::size_t index, std::optional<CrossReactivityKind> listed) {
    const ReferenceMirna& other = reference.Entries()[index];
    if (other.species == species && other.name != own_name) candidates.emplace(index, listed);
  };
  for (std::size_t index : reference.WithSequence(mirna)) {
    add(index, CrossReactivityKind::Identical);
  }
  const TextView sequence(mirna);
  for (std::size_t shorter = 1; shorter <= 2 && shorter < mirna.size(); ++shorter) {
    for (std::size_t index : reference.WithSequence(sequence.substr(0, mirna.size() - shorter))) {
      add(index, CrossReactivityKind::ThreePrimeVariant);
    }
  }
  for (std::size_t index : reference.Extending(mirna)) {
    add(index, CrossReactivityKind::ThreePrimeVariant);
  }
  const std::size_t region = mirna.size() - std::min(mirna.size(), AnchorLength);
  if (mirna.size() >= AnchorLength) {
    for (const Text& ending : PairingEndings(sequence.substr(region))) {
      for (std::size_t index : reference.EndingWith(ending)) add(index, std::nullopt);
    }
  }
  return candidates;
}

/// The hit's mismatches, unpaired letters and kind, from its anchor's pairing and its
/// duplex, for an entry not listed by sequence alone.
void DescribeHit(TextView part, TextView before_anchor, const PrimerDuplex& duplex,
                 CrossReactivity& hit) {
  if (duplex.gapped) {
    const Edits edits = CountEdits(part, before_anchor);
    hit.mismatches = edits.edits;
    hit.unpaired = edits.unpaired;
  } else {
    CompareUngapped(part, before_anchor, hit);
  }
  const bool wobble_at_end =
      std::count(hit.wobbles.begin(), hit.wobbles.end(), static_cast<int>(AnchorLength)) > 0;
  hit.kind = hit.anchor_wobbles > 0 ? (wobble_at_end ? CrossReactivityKind::AnchorWobbleAtEnd
                                                     : CrossReactivityKind::AnchorWobble)
             : duplex.gapped        ? CrossReactivityKind::Gapped
             : hit.mismatches > 0   ? CrossReactivityKind::Mismatch
             : hit.unpaired > 0     ? CrossReactivityKind::FivePrimeShorter
                                    : CrossReactivityKind::Match;
  std::sort(hit.wobbles.begin(), hit.wobbles.end());
}

}  // namespace

std::vector<CrossReactivity> FindCrossReactivity(const ReferenceSet& reference,
                                                 std::string_view species,
                                                 std::string_view own_name, const Text& mirna,
                                                 ForwardPart forward_part, CandidateFilter filter,
                                                 const thermo::StructureModel& model) {
  const auto candidates = Candidates(reference, species, own_name, mirna);
  const TextView sequence(mirna);
  const std::size_t region = mirna.size() - std::min(mirna.size(), AnchorLength);

  const std::size_t part_length = std::min(forward_part.length, region);
  const TextView part = sequence.substr(region - part_length, part_length);
  const std::string primer =
      Dna(part.substr(part.size() - std::min(part.size(), MaxAlignedPrimerPart)));
  const double own_tm = primer.empty() ? 0 : ExtendableDuplex(model, primer, Cdna(mirna)).tm;

  const Seeds seeds(TextView(mirna).substr(region - std::min(primer.size(), region),
                                           std::min(primer.size(), region)));
  // A part whose own duplex melts below the floor lists those that pair as well as it does.
  const double floor_tm = std::min(model.Celsius() - CrossTmMargin, own_tm);
  std::vector<CrossReactivity> listed;
  for (const auto& [index, always] : candidates) {
    const TextView other(reference.Entries()[index].sequence);
    const TextView before_anchor =
        other.substr(0, other.size() - std::min(other.size(), AnchorLength));
    if (!always && filter == CandidateFilter::Seed && !primer.empty() && !seeds.Shared(other)) {
      continue;
    }
    const PrimerDuplex duplex =
        primer.empty() ? PrimerDuplex{} : ExtendableDuplex(model, primer, Cdna(other));
    CrossReactivity hit;
    hit.forward_tm = duplex.tm;
    hit.delta_tm = own_tm - duplex.tm;
    if (!always && (hit.forward_tm < floor_tm || hit.delta_tm > CrossTmMargin)) {
      continue;
    }
    hit.name = reference.Entries()[index].name;
    hit.length_difference = static_cast<int>(other.size()) - static_cast<int>(mirna.size());
    CompareAnchors(sequence, other, hit);
    if (always) {
      hit.kind = *always;
      hit.wobbles.clear();
    } else {
      DescribeHit(part, before_anchor, duplex, hit);
    }
    listed.push_back(std::move(hit));
  }
  // The closest first. Duplexes within half a degree count as alike (the letters flanking
  // the primer's part alone move a Tm that much), and the anchor's pairing settles them.
  std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
    return std::tuple(std::round(a.delta_tm), a.anchor_mismatches, a.anchor_wobbles, a.delta_tm) <
           std::tuple(std::round(b.delta_tm), b.anchor_mismatches, b.anchor_wobbles, b.delta_tm);
  });
  return listed;
}

}  // namespace loopwright
