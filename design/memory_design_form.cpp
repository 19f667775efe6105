/*
 * An empty result box turns Export off through the box's change hook.
 */
#include "design/memory_design_form.h"

namespace loopwright {

MemoryDesignForm::MemoryDesignForm(Text mirna, Text stem_loop)
    : mirna_(std::move(mirna)), stem_loop_(std::move(stem_loop)) {
  box_.on_change = [this] {
    if (box_.TextRef().empty()) export_enabled_ = false;
  };
}

}  // namespace loopwright
