#pragma once

#include "design/design_form.h"
#include "design/primer_design.h"

namespace loopwright {

inline constexpr char16_t EmptyMirnaMessage[] = u"请先输入miRNA序列！";

/// The Design button: empties the result box, designs the oligos for the form's microRNA
/// and stem-loop into `design` (keeping them in the workspace), writes the coloured report
/// and enables Export. An empty microRNA box only shows a message and returns false. A
/// run-time error leaves the box empty and Export disabled.
bool DesignCommand(DesignWorkspace& workspace, DesignForm& form, DesignResult& design);

}  // namespace loopwright
