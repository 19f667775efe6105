#pragma once

#include <QWidget>
#include <array>

#include "batch/design_structures.h"

class QDoubleSpinBox;
class QLabel;

namespace loopwright {

/// The structure checks' options as the user last set them (QSettings), else the defaults.
StructureOptions RememberedStructureOptions();
void RememberStructureOptions(const StructureOptions& options);

/// The reaction conditions of the structure checks, editable value by value: Primer3's
/// conditions and the Tm floor, the RT step's and the PCR's conditions, the two thresholds.
/// Options that cannot be used are said and not taken.
class ReactionConditionsEditor final : public QWidget {
  Q_OBJECT

 public:
  explicit ReactionConditionsEditor(const StructureOptions& options, QWidget* parent = nullptr);

  const StructureOptions& Options() const { return options_; }
  /// Shows and takes the options; Changed follows when they differ from those held.
  void SetOptions(const StructureOptions& options);

 signals:
  /// The options were changed to ones that can be used.
  void Changed(const StructureOptions& options);

 private:
  void ReadValues();

  StructureOptions options_;
  std::array<QDoubleSpinBox*, StructureOptionCount> values_{};
  QLabel* problem_ = nullptr;
};

}  // namespace loopwright
