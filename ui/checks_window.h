#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "batch/design_stream.h"
#include "batch/design_structures.h"
#include "batch/reference_source.h"
#include "thermo/thermo_parameters.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace loopwright {

class ReactionConditionsEditor;

/// The checks of the last design beside the main window: each structure check with its Tm,
/// ΔG, the share held at its step and its reason, warnings first; each structure drawn; the
/// forward primers that warn nowhere when a check warns; the microRNAs of the reference set
/// the primers would likely also detect, for a species chosen; and the reaction conditions,
/// editable and remembered. The checks run on the design stream's thread while the window
/// goes on; only the newest microRNA asked for is shown.
class ChecksWindow final : public QWidget {
  Q_OBJECT

 public:
  /// `references` is the reference set of names and cross-reactivity; it outlives the window.
  explicit ChecksWindow(ReferenceSource& references, QWidget* parent = nullptr);
  ~ChecksWindow() override;
  ChecksWindow(const ChecksWindow&) = delete;
  ChecksWindow& operator=(const ChecksWindow&) = delete;

  /// Checks the design of a microRNA in RNA letters, named `name` when it came from the
  /// reference set (else empty).
  void Check(const QString& mirna, const QString& name);
  /// Whether a microRNA asked for is not shown yet.
  bool Busy() const { return wanted_.has_value() || running_.has_value(); }
  const StructureOptions& Options() const { return options_; }

 signals:
  /// The checks of the newest microRNA asked for are shown.
  void Shown();

 private:
  /// A microRNA to check.
  struct Request {
    QString mirna;
    QString name;
  };

  QWidget* CreateStructureTab();
  QWidget* CreateCrossReactivityTab();
  /// Hands the newest request to the design stream, with the options and species now chosen.
  void Submit();
  /// Takes the design in flight once it is designed, and shows it unless a newer one waits.
  void TakeDesigned();
  /// The checker of the options now set; null, with the reason shown, when Primer3's tables
  /// cannot be read.
  const DesignStructureChecker* Checker();
  /// The reference set; null, with the reason shown, when there is none or it cannot be read.
  const ReferenceSet* References();
  void SetOptions(const StructureOptions& options);
  /// Checks the microRNA shown again, after the options or the species changed.
  void CheckAgain();

  void ShowOutcome(const DesignOutcome& outcome, const Request& request);
  void ShowVerdicts(const DesignOutcome& outcome);
  void ShowAlternatives(const DesignOutcome& outcome);
  void ShowCrossReactivity(const DesignOutcome& outcome);

  ReferenceSource& references_;
  StructureOptions options_;
  std::optional<thermo::ThermoParameters> parameters_;
  /// The newest last; an older one lives until the design that uses it is taken.
  std::vector<std::unique_ptr<const DesignStructureChecker>> checkers_;
  QString problems_;  ///< why a check could not run, for the status line

  QLabel* heading_ = nullptr;
  QLabel* status_ = nullptr;
  QTableWidget* verdicts_ = nullptr;
  QPlainTextEdit* drawings_ = nullptr;
  QGroupBox* alternatives_box_ = nullptr;
  QPlainTextEdit* alternatives_ = nullptr;
  QComboBox* species_ = nullptr;
  QTableWidget* cross_reactivity_ = nullptr;
  QLabel* cross_note_ = nullptr;
  ReactionConditionsEditor* conditions_ = nullptr;

  std::optional<Request> wanted_;   ///< asked for and not yet handed to the stream
  std::optional<Request> running_;  ///< in the stream
  std::optional<Request> shown_;
  QTimer poll_;
  DesignStream stream_;  ///< last: its thread ends before the rest goes
};

}  // namespace loopwright
