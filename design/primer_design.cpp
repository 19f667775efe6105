#include "design/primer_design.h"

#include <algorithm>

#include "core/melting_temperature.h"
#include "core/run_time_error.h"
#include "core/strand_operations.h"

namespace loopwright {

namespace {

/// The Tm target as the search compares printed values with it.
const PrintedTmTarget& Target() {
  static const PrintedTmTarget target(TmTarget);
  return target;
}

/// Puts one tail letter in front of the primer and returns it; the flag alternates the two
/// letters.
char16_t AddTailLetter(Text& primer, bool& tail_flag, const char16_t (&letters)[3]) {
  const char16_t letter = letters[tail_flag ? 1 : 0];
  primer.insert(primer.begin(), letter);
  tail_flag = !tail_flag;
  return letter;
}

}  // namespace

ForwardSearch ForwardPrimerSearch(DesignWorkspace& workspace, TextView dna_form) {
  if (dna_form.size() < AnchorLength) throw InvalidProcedureCallError();
  const TextView region = dna_form.substr(0, dna_form.size() - AnchorLength);
  const std::int16_t n = CheckedInt16(static_cast<long long>(region.size()));

  // Candidates grow from the region's 3' end; k ends at n + 1 when none reaches the target.
  // Each candidate is the last one with a letter in front, and so is its Tm. The search only
  // compares, so it reads the printed values without writing the workspace for every
  // candidate; the primer it settles on gets a full CalcTm.
  GrowingTm tm;
  std::int16_t k = 1;
  bool reached = false;
  for (; k <= n; k = CheckedInt16(k + 1)) {
    tm.Prepend(region[n - k]);
    if ((reached = tm.Reaches(Target(), region.substr(n - k)))) break;
  }

  ForwardSearch search{ForwardSearchOutcome::FoundAsIs, n, k, 0};
  Text& primer = workspace.ForwardPrimer;
  if (k < n) {
    primer.assign(region.substr(n - k));
    if (primer.size() < MinPrimerLength) {
      if (region.size() < MinPrimerLength) {
        search.outcome = ForwardSearchOutcome::AtTail;
        primer.assign(region);
        bool tail_flag = false;
        // Only the length is tested here; the Tm is computed once the primer is complete.
        while (primer.size() < MinPrimerLength) AddTailLetter(primer, tail_flag, AtTailLetters);
      } else {
        search.outcome = ForwardSearchOutcome::LastMinimumLength;
        primer.assign(region.substr(region.size() - MinPrimerLength));
      }
    }
  } else {
    search.outcome = ForwardSearchOutcome::WholeRegion;
    primer.assign(region);
    // The loop's first test reads the Tm the search left, that of the whole region; an
    // empty region had no candidate, so its own Tm starts the tail, not an earlier design's.
    if (n == 0) reached = tm.Reaches(Target(), region);
    bool tail_flag = false;
    while (!(reached && primer.size() >= MinPrimerLength)) {
      search.outcome = ForwardSearchOutcome::GcTail;
      tm.Prepend(AddTailLetter(primer, tail_flag, GcTailLetters));
      reached = tm.Reaches(Target(), primer);
    }
  }
  CalcTm(workspace, primer);
  search.tail_length = primer.size() - std::min(primer.size(), region.size());
  return search;
}

void DesignPrimers(DesignWorkspace& workspace, TextView mirna, TextView stem_loop,
                   DesignResult& result) {
  result.mirna.assign(mirna);
  result.stem_loop.assign(stem_loop);
  ConvertRnaToDna(workspace, result.mirna);
  result.dna_form.assign(workspace.CleanSeq);
  BuildStrands(workspace, result.dna_form);
  result.mirna_complement.assign(workspace.ComplementSeq);
  workspace.SavedMirna = result.mirna;

  result.rt_primer.assign(stem_loop);
  result.rt_primer.append(TextView(workspace.RevCompSeq).substr(0, AnchorLength));
  workspace.SavedRtPrimer = result.rt_primer;

  BuildStrands(workspace, stem_loop);
  result.pcr_template.assign(result.dna_form);
  result.pcr_template.append(workspace.RevCompSeq);
  // Upper-casing copies the template; most templates have nothing to upper-case.
  if (HasLowerCaseAscii(result.pcr_template)) {
    BuildStrands(workspace, UpperCaseAscii(result.pcr_template));
  } else {
    BuildStrands(workspace, result.pcr_template);
  }
  // The report marks where the microRNA part and the stem-loop part of the complement meet,
  // after the microRNA's length; as one text the two parts are the whole complement.
  result.template_complement.assign(workspace.ComplementSeq);
  workspace.SavedTemplate = result.pcr_template;

  result.search = ForwardPrimerSearch(workspace, result.dna_form);
  result.forward_primer.assign(workspace.ForwardPrimer);
  result.forward_tm.assign(workspace.TmText);
  workspace.SavedForward = result.forward_primer;
  workspace.SavedForwardTm = result.forward_tm;

  workspace.ReversePrimer = UniversalReversePrimer;
  CalcTm(workspace, workspace.ReversePrimer);
  result.reverse_primer.assign(workspace.ReversePrimer);
  result.reverse_tm.assign(workspace.TmText);
  workspace.SavedReverse = result.reverse_primer;
  workspace.SavedReverseTm = result.reverse_tm;
}

DesignResult DesignPrimers(DesignWorkspace& workspace, TextView mirna, TextView stem_loop) {
  DesignResult result;
  DesignPrimers(workspace, mirna, stem_loop, result);
  return result;
}

}  // namespace loopwright
