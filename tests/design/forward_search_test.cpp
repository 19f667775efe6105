// The forward search against a plain model of it that computes every candidate's Tm with
// CalcTm and reads it back, on random regions of every outcome, unclean letters included.
#include <gtest/gtest.h>

#include <random>

#include "core/melting_temperature.h"
#include "design/primer_design.h"

namespace loopwright {
namespace {

struct ModelSearch {
  Text primer;
  int first_success;
};

/// The search step by step, each test reading the TmText that CalcTm leaves.
ModelSearch SearchByCalcTm(const Text& dna_form) {
  DesignWorkspace workspace;
  const Text region = dna_form.substr(0, dna_form.size() - AnchorLength);
  const int n = static_cast<int>(region.size());
  const auto reaches = [&workspace] { return ReadTm(workspace.TmText) >= TmTarget; };
  int k = 1;
  for (; k <= n; ++k) {
    CalcTm(workspace, region.substr(n - k));
    if (reaches()) break;
  }
  Text primer;
  if (k < n) {
    primer = region.substr(n - k);
    if (primer.size() < MinPrimerLength) {
      if (region.size() < MinPrimerLength) {
        primer = region;
        for (int i = 0; primer.size() < MinPrimerLength; ++i) primer.insert(0, 1, u"AT"[i % 2]);
      } else {
        primer = region.substr(region.size() - MinPrimerLength);
      }
    }
  } else {
    primer = region;
    if (n == 0) CalcTm(workspace, region);
    for (int i = 0; !(reaches() && primer.size() >= MinPrimerLength); ++i) {
      primer.insert(0, 1, u"GC"[i % 2]);
      CalcTm(workspace, primer);
    }
  }
  return {primer, k};
}

TEST(ForwardPrimerSearch, FindsWhatCandidateByCandidateCalcTmFinds) {
  std::mt19937 random(13);
  const std::u16string_view alphabets[] = {u"ACGT", u"GC", u"AT", u"GGCCA", u"ACGTacgu N"};
  for (int round = 0; round < 5000; ++round) {
    const std::u16string_view alphabet = alphabets[round % std::size(alphabets)];
    Text dna_form(std::uniform_int_distribution<std::size_t>(6, 40)(random), u'A');
    for (char16_t& c : dna_form) {
      c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    }
    DesignWorkspace workspace;
    const ForwardSearch search = ForwardPrimerSearch(workspace, dna_form);
    const ModelSearch model = SearchByCalcTm(dna_form);
    ASSERT_EQ(workspace.ForwardPrimer, model.primer) << ToUtf8(dna_form);
    ASSERT_EQ(search.first_success, model.first_success) << ToUtf8(dna_form);
    DesignWorkspace scratch;
    CalcTm(scratch, model.primer);
    ASSERT_EQ(workspace.TmText, scratch.TmText);
  }
}

}  // namespace
}  // namespace loopwright
