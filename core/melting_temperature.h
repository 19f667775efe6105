#pragma once

#include "core/design_workspace.h"

namespace loopwright {

/// Nearest-neighbour Tm of the text paired with its complement, stored in TmText as a
/// "0.0" text. Cleans a copy of its argument first (CleanSeq, SeqLen and the counts change).
void CalcTm(DesignWorkspace& workspace, TextView text);

/// The Tm of the text as CalcTm prints it, read back as a number: ReadTm of the TmText that
/// CalcTm would leave, without a workspace. Raises the same errors as CalcTm.
double PrintedTm(TextView text);

/// A Tm target as a search compares candidates with it: a text reaches it when its Tm, as
/// CalcTm prints it and read back, is at least the target. Compares in whole tenths, which
/// saves reading each candidate's value back.
class PrintedTmTarget {
 public:
  explicit PrintedTmTarget(double celsius);
  /// Whether PrintedTm(text) >= the target; raises the errors CalcTm raises.
  bool ReachedBy(TextView text) const;

 private:
  friend class GrowingTm;
  long long threshold_;  ///< the fewest tenths that reach the target
  double least_q_;       ///< H / (S + R ln ct) of the lowest Tm that rounds to the threshold
};

/// The Tm of a text that grows at its 5' end one character at a time, as the forward search
/// lengthens its candidates, in constant time a character. Its sums are taken from the 3'
/// end, in another order than CalcTm's, so it decides only where the order cannot change
/// the printed value, and otherwise computes the text's Tm as CalcTm does.
class GrowingTm {
 public:
  /// Puts a character in front; characters other than A, C, G and T (either case) are
  /// dropped, as CalcTm's cleaning drops them.
  void Prepend(char16_t c);
  /// Whether the text — every character prepended so far, 5' to 3' — reaches the target.
  /// Raises the errors CalcTm raises for it.
  bool Reaches(const PrintedTmTarget& target, TextView text) const;

 private:
  double enthalpy_ = 0;  ///< sums of the steps, kcal/mol and cal/(K·mol), as magnitudes
  double entropy_ = 0;
  int first_letter_ = -1;  ///< the 5'-most letter's index, or -1 before the first
  std::size_t letters_ = 0;
};

/// The "0.0" text of a value: one decimal, halves away from zero, "-" before a negative value.
Text FormatTm(double celsius);

/// Reads a TmText back as a number, with the same convention FormatTm writes.
double ReadTm(TextView tm_text);

}  // namespace loopwright
