#pragma once

#include <vector>

#include "design/design_command.h"
#include "design/memory_result_box.h"

namespace loopwright {

/// The Design command's controls without a window: the command line and the tests design
/// through it. Emptying the result box disables Export, as the window's guard does.
class MemoryDesignForm final : public DesignForm {
 public:
  explicit MemoryDesignForm(Text mirna = Text(), Text stem_loop = DefaultStemLoop);
  MemoryDesignForm(const MemoryDesignForm&) = delete;
  MemoryDesignForm& operator=(const MemoryDesignForm&) = delete;

  Text MirnaText() const override { return mirna_; }
  Text StemLoopText() const override { return stem_loop_; }
  ResultBox& Results() override { return box_; }
  void ShowMessage(const Text& prompt) override { messages_.push_back(prompt); }
  void SetExportEnabled(bool enabled) override { export_enabled_ = enabled; }

  void SetMirnaText(Text mirna) { mirna_ = std::move(mirna); }
  const MemoryResultBox& Box() const { return box_; }
  bool ExportEnabled() const { return export_enabled_; }
  const std::vector<Text>& Messages() const { return messages_; }

 private:
  Text mirna_;
  Text stem_loop_;
  MemoryResultBox box_;
  std::vector<Text> messages_;
  bool export_enabled_ = false;
};

}  // namespace loopwright
