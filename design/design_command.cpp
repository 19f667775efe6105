#include "design/design_command.h"

#include <algorithm>

#include "core/melting_temperature.h"
#include "core/run_time_error.h"
#include "core/strand_operations.h"
#include "design/report_writer.h"

namespace loopwright {

namespace {

std::int32_t Length(const Text& text) { return static_cast<std::int32_t>(text.size()); }

bool ReachesTarget(const DesignWorkspace& workspace) {
  // The printed, rounded value decides: 57.96 prints as 58.0 and passes.
  return ReadTm(workspace.TmText) >= TmTarget;
}

/// Puts one tail letter in front of the primer; the flag alternates the two letters.
void AddTailLetter(Text& primer, bool& tail_flag, char16_t first, char16_t second) {
  primer.insert(primer.begin(), tail_flag ? second : first);
  tail_flag = !tail_flag;
}

}  // namespace

ForwardSearch ForwardPrimerSearch(DesignWorkspace& workspace, const Text& dna_form) {
  if (dna_form.size() < AnchorLength) throw RunTimeError(5, "Invalid procedure call or argument");
  const Text region = dna_form.substr(0, dna_form.size() - AnchorLength);
  const std::int16_t n = CheckedInt16(static_cast<long long>(region.size()));

  // Candidates grow from the region's 3' end; k ends at n + 1 when none reaches the target.
  std::int16_t k = 1;
  for (; k <= n; k = CheckedInt16(k + 1)) {
    CalcTm(workspace, TextView(region).substr(n - k));
    if (ReachesTarget(workspace)) break;
  }

  Text& primer = workspace.ForwardPrimer;
  if (k < n) {
    primer = region.substr(n - k);
    if (primer.size() < MinPrimerLength) {
      if (region.size() < MinPrimerLength) {
        primer = region;
        bool tail_flag = false;
        // Only the length is tested here; the Tm is computed once the primer is complete.
        while (primer.size() < MinPrimerLength) AddTailLetter(primer, tail_flag, u'A', u'T');
      } else {
        primer = region.substr(region.size() - MinPrimerLength);
      }
    }
  } else {
    primer = region;
    // An empty region had no candidate: its own Tm starts the tail, not an earlier design's.
    if (n == 0) CalcTm(workspace, region);
    bool tail_flag = false;
    while (!(ReachesTarget(workspace) && primer.size() >= MinPrimerLength)) {
      AddTailLetter(primer, tail_flag, u'G', u'C');
      CalcTm(workspace, primer);
    }
  }
  CalcTm(workspace, primer);
  const std::size_t derived = std::min(primer.size(), region.size());
  return {n, k, primer.size() - derived};
}

std::optional<ForwardSearch> DesignCommand(DesignWorkspace& workspace, DesignForm& form) {
  if (form.MirnaText().empty()) {
    form.ShowMessage(EmptyMirnaMessage);
    return std::nullopt;
  }
  ResultBox& box = form.Results();
  box.SetText(Text());

  const Text mirna = form.MirnaText();
  ConvertRnaToDna(workspace, mirna);
  const Text dna_form = workspace.CleanSeq;
  BuildStrands(workspace, dna_form);
  const Text mirna_complement = workspace.ComplementSeq;
  const Text mirna_rev_comp = workspace.RevCompSeq;

  ReportPositions positions;
  positions.MirnaStart = WriteMirnaBlock(box, mirna, mirna_complement);
  workspace.SavedMirna = mirna;

  const Text stem_loop = form.StemLoopText();
  const Text rt_primer = stem_loop + mirna_rev_comp.substr(0, AnchorLength);
  positions.RtPrimerStart = WriteRtPrimerBlock(box, rt_primer);
  workspace.SavedRtPrimer = rt_primer;

  BuildStrands(workspace, stem_loop);
  const Text pcr_template = dna_form + workspace.RevCompSeq;
  positions.TemplateStart = WriteTemplateBlock(box, pcr_template);

  BuildStrands(workspace, UpperCaseAscii(pcr_template));
  // The microRNA part and the stem-loop part of the complement meet after the microRNA's
  // length; the report records that boundary.
  const Text template_complement = workspace.ComplementSeq;
  positions.StemComplementStart =
      WriteTemplateComplementBlock(box, template_complement, Length(mirna));
  workspace.SavedTemplate = pcr_template;

  const ForwardSearch search = ForwardPrimerSearch(workspace, dna_form);
  WriteForwardPrimerBlock(box, workspace.ForwardPrimer, workspace.TmText);
  workspace.SavedForward = workspace.ForwardPrimer;
  workspace.SavedForwardTm = workspace.TmText;

  workspace.ReversePrimer = UniversalReversePrimer;
  CalcTm(workspace, workspace.ReversePrimer);
  WriteReversePrimerBlock(box, workspace.ReversePrimer, workspace.TmText);
  workspace.SavedReverse = workspace.ReversePrimer;
  workspace.SavedReverseTm = workspace.TmText;

  form.SetExportEnabled(true);
  ColourPass(box, positions,
             {Length(mirna), Length(dna_form), Length(stem_loop), Length(template_complement)});
  return search;
}

}  // namespace loopwright
