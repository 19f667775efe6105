#pragma once

#include <optional>

#include "design/design_form.h"
#include "design/primer_design.h"

namespace loopwright {

inline constexpr char16_t EmptyMirnaMessage[] = u"请先输入miRNA序列！";

/// The Design button: empties the result box, designs the oligos for the form's microRNA
/// and stem-loop (keeping them in the workspace), writes the coloured report and enables
/// Export. An empty microRNA box only shows a message, and nothing is returned. A run-time
/// error leaves the box empty and Export disabled.
std::optional<DesignResult> DesignCommand(DesignWorkspace& workspace, DesignForm& form);

}  // namespace loopwright
