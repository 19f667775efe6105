#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/design_workspace.h"
#include "design/design_form.h"

namespace loopwright {

/// Letters of the reverse complement appended to the stem-loop, cut from the microRNA's
/// 3' end to form the search region, and marked green in the report.
inline constexpr std::size_t AnchorLength = 6;
/// The forward-primer search stops at the first candidate whose printed Tm reaches this.
inline constexpr double TmTarget = 58.0;
inline constexpr std::size_t MinPrimerLength = 16;
/// The shortest microRNA the Design button accepts.
inline constexpr std::size_t MinDesignLength = 6;

inline constexpr char16_t UniversalReversePrimer[] = u"AGTGCAGGGTCCGAGGTATT";
inline constexpr char16_t DefaultStemLoop[] = u"GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGAC";
inline constexpr char16_t EmptyMirnaMessage[] = u"请先输入miRNA序列！";

/// How the forward primer was found.
struct ForwardSearch {
  std::int16_t region_length = 0;  ///< the search region: the microRNA without its anchor
  /// The candidate length whose Tm first reached the target; region_length + 1 when none did.
  std::int16_t first_success = 0;
  std::size_t tail_length = 0;  ///< letters put in front of the primer's microRNA part
};

/// The Design button: derives the RT primer, the PCR template and its complement, the
/// forward and reverse primers with their Tm from the form's microRNA and stem-loop, keeps
/// them in the workspace, writes the coloured report and enables Export. An empty microRNA
/// box only shows a message, and nothing is returned.
std::optional<ForwardSearch> DesignCommand(DesignWorkspace& workspace, DesignForm& form);

/// Finds the forward primer in the microRNA's DNA form; leaves it in ForwardPrimer and its
/// Tm in TmText.
ForwardSearch ForwardPrimerSearch(DesignWorkspace& workspace, const Text& dna_form);

}  // namespace loopwright
