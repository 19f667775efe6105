#pragma once

#include "core/text.h"
#include "design/result_box.h"
#include "version_record.h"

namespace loopwright {

/// The caption of the main window and of every message box.
inline constexpr const char16_t* ApplicationTitle = ProductNameText;

/// The controls of the main window that the Design command reads and writes.
class DesignForm {
 public:
  virtual ~DesignForm() = default;

  /// The microRNA box.
  virtual Text MirnaText() const = 0;
  /// The stem-loop box.
  virtual Text StemLoopText() const = 0;
  virtual ResultBox& Results() = 0;
  /// A modal message with an OK button only, no icon, the application title as caption.
  virtual void ShowMessage(const Text& prompt) = 0;
  /// Enables or disables the Export button.
  virtual void SetExportEnabled(bool enabled) = 0;
};

}  // namespace loopwright
