/*
 * Designs WorkedMirna through an in-memory form and returns the workspace the design leaves
 * behind.
 */
#include "tests/export/worked_design.h"

#include "design/design_command.h"
#include "design/memory_design_form.h"

namespace loopwright {

DesignWorkspace WorkedDesign() {
  DesignWorkspace workspace;
  MemoryDesignForm form(WorkedMirna);
  DesignCommand(workspace, form);
  return workspace;
}

}  // namespace loopwright
