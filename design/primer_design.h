#pragma once

#include <cstddef>
#include <cstdint>

#include "core/design_workspace.h"

namespace loopwright {

/// Letters of the reverse complement appended to the stem-loop, cut from the microRNA's
/// 3' end to form the search region, and marked green in the report.
inline constexpr std::size_t AnchorLength = 6;
/// The forward-primer search stops at the first candidate whose printed Tm reaches this.
inline constexpr double TmTarget = 58.0;
inline constexpr std::size_t MinPrimerLength = 16;
/// The shortest microRNA the Design button accepts.
inline constexpr std::size_t MinDesignLength = 6;

/// The letters of the forward primer's 5' tails, put in front one at a time, alternating
/// from the first: A/T where the Tm was reached in a short region, G/C where it was not.
inline constexpr char16_t AtTailLetters[] = u"AT";
inline constexpr char16_t GcTailLetters[] = u"GC";

inline constexpr char16_t UniversalReversePrimer[] = u"AGTGCAGGGTCCGAGGTATT";
inline constexpr char16_t DefaultStemLoop[] = u"GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGAC";

/// How the forward-primer search ended; k is the candidate length whose Tm first reached
/// the target and n the length of the search region.
enum class ForwardSearchOutcome {
  FoundAsIs,          ///< k < n and k ≥ MinPrimerLength: the candidate as found
  LastMinimumLength,  ///< k < MinPrimerLength ≤ n: the region's last MinPrimerLength letters
  AtTail,             ///< k < n < MinPrimerLength: the whole region behind an A/T tail
  GcTail,             ///< k ≥ n: the whole region behind a G/C tail
  WholeRegion,        ///< k ≥ n, but the whole region already reached the Tm and the length
};

/// How the forward primer was found.
struct ForwardSearch {
  ForwardSearchOutcome outcome = ForwardSearchOutcome::FoundAsIs;
  std::int16_t region_length = 0;  ///< n: the microRNA without its anchor
  std::int16_t first_success = 0;  ///< k; region_length + 1 when no candidate reached the target
  std::size_t tail_length = 0;     ///< letters put in front of the primer's microRNA part

  friend bool operator==(const ForwardSearch&, const ForwardSearch&) = default;
};

/// The results of one design, as the report prints them and the saved values keep them.
struct DesignResult {
  Text mirna;             ///< as entered
  Text dna_form;          ///< the microRNA with "U" read as "T"
  Text mirna_complement;  ///< complement of the DNA form, same direction
  Text stem_loop;
  Text rt_primer;
  Text pcr_template;
  Text template_complement;
  Text forward_primer;
  Text forward_tm;
  Text reverse_primer;
  Text reverse_tm;
  ForwardSearch search;

  /// Letters of the forward primer that come from the microRNA: the primer without its tail.
  std::size_t ForwardMirnaLength() const { return forward_primer.size() - search.tail_length; }

  friend bool operator==(const DesignResult&, const DesignResult&) = default;
};

/// Designs the oligos for a microRNA and a stem-loop: the RT primer, the PCR template and its
/// complement, the forward primer found by the Tm search and the reverse primer with their Tm
/// texts. Writes the workspace's fields as the Design command does, its saved values among
/// them, each as soon as it is known. Throws the overflow RunTimeError at the 16-bit limits
/// (32,723 letters or more with the default stem-loop); fields written before that keep
/// their values. `result` is overwritten; passing the same one again reuses its storage.
void DesignPrimers(DesignWorkspace& workspace, TextView mirna, TextView stem_loop,
                   DesignResult& result);
DesignResult DesignPrimers(DesignWorkspace& workspace, TextView mirna,
                           TextView stem_loop = DefaultStemLoop);

/// Finds the forward primer in the microRNA's DNA form; leaves it in ForwardPrimer and its
/// Tm in TmText.
ForwardSearch ForwardPrimerSearch(DesignWorkspace& workspace, TextView dna_form);

}  // namespace loopwright
