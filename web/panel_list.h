#pragma once

#include <string>
#include <vector>

#include "batch/record_design.h"
#include "batch/text_lines.h"

namespace loopwright::web {

/// The records of a panel as a user pastes or opens it, read as the command line reads text
/// (any encoding, gzip): FASTA, or one record a line, a sequence or a microRNA name, with a
/// name in front when a tab, comma or semicolon separates the two. Empty lines are skipped.
/// Throws InputError when the text cannot be read.
std::vector<SequenceRecord> PanelRecords(TextLines& lines);

}  // namespace loopwright::web
