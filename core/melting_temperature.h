#pragma once

#include "core/design_workspace.h"

namespace loopwright {

/// Nearest-neighbour Tm of the text paired with its complement, stored in TmText as a
/// "0.0" text. Cleans a copy of its argument first (CleanSeq, SeqLen and the counts change).
void CalcTm(DesignWorkspace& workspace, TextView text);

/// The Tm of the text as CalcTm prints it, read back as a number: ReadTm of the TmText that
/// CalcTm would leave, without a workspace. Raises the same errors as CalcTm.
double PrintedTm(TextView text);

/// The "0.0" text of a value: one decimal, halves away from zero, "-" before a negative value.
Text FormatTm(double celsius);

/// Reads a TmText back as a number, with the same convention FormatTm writes.
double ReadTm(TextView tm_text);

}  // namespace loopwright
