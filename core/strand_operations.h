#pragma once

#include "core/design_workspace.h"

namespace loopwright {

/// Stores the text with every "U" replaced by "T" in CleanSeq; nothing else changes.
void ConvertRnaToDna(DesignWorkspace& workspace, TextView text);

/// Upper-cases a copy of the text, keeps A, C, G and T, and stores CleanSeq, SeqLen and the
/// counts. Raises the overflow error past 32767 letters, leaving CleanSeq and SeqLen as they
/// were.
void CleanSequence(DesignWorkspace& workspace, TextView text);

/// Stores the complement (same direction), the reversed text and the reverse complement.
/// Only upper-case A, C, G and T have a complement; other characters vanish from both.
/// Raises the overflow error for a text of 32767 characters or more.
void BuildStrands(DesignWorkspace& workspace, TextView text);

/// ASCII letters to upper case; every other character as it is.
Text UpperCaseAscii(Text text);
/// Whether UpperCaseAscii would change the text.
bool HasLowerCaseAscii(TextView text);

}  // namespace loopwright
