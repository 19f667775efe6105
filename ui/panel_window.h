#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "batch/design_stream.h"
#include "batch/design_structures.h"
#include "batch/pool_check.h"
#include "batch/record_reader.h"
#include "batch/reference_source.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace loopwright {

/// The panel window: designs a list of microRNAs, pasted or read from a file in any format
/// and encoding the command line reads, one row each with its primers, forward Tm, the
/// warnings of its structure checks and its cross-reactivity; checks the designs as one pool
/// and splits them into pools; saves them as an xlsx workbook or exports them to Calc.
///
/// A list is designed through a DesignStream that the window polls between its events, so a
/// long list never holds the window up and Cancel stops it after the few records in flight.
class PanelWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit PanelWindow(QWidget* parent = nullptr);
  ~PanelWindow() override;
  PanelWindow(const PanelWindow&) = delete;
  PanelWindow& operator=(const PanelWindow&) = delete;

  /// Designs every record of the file, as the open button does once its dialog is answered.
  /// A file that cannot be read is said in the status line.
  void OpenFile(const QString& path);
  /// Writes the designs into an xlsx workbook at `path`, as the save button does once its
  /// dialog is answered. Throws std::runtime_error with the reason when it cannot.
  void SaveWorkbook(const QString& path) const;
  /// Whether a list is being designed.
  bool Designing() const { return stream_ != nullptr; }

 protected:
  /// Closing the window cancels a list being designed.
  void closeEvent(QCloseEvent* event) override;

 private:
  /// The designs of the list, and the pool check of the last Check Pool.
  struct Results;

  void CreateControls();
  void ConnectHandlers();
  /// Runs a handler; an error it throws is shown in a message box, and the window goes on.
  void Run(void (PanelWindow::*handler)());

  void DesignClick();
  void OpenClick();
  void CancelClick();
  void PoolClick();
  void SaveClick();
  void CalcClick();

  /// Starts designing what reader_ reads, `total_bytes` long (0 when unknown).
  void StartDesign(std::uint64_t total_bytes);
  /// Reads the reference set and Primer3's tables on first need.
  void PrepareEngine();
  /// Feeds free chunks from the reader and takes the designed ones into the table.
  void Pump();
  void AddRow(const SequenceRecord& record, const DesignOutcome& outcome);
  /// Ends the design, whether done, cancelled or stopped by a reading failure; `note` says
  /// why when cancelled.
  void EndDesign(const QString& note);
  void ClearResults();
  void ShowPool(const std::vector<PoolAssay>& assays, const PoolReport& report,
                const std::vector<std::size_t>& pools);
  void UpdateControls();
  void ShowProgress();

  QPlainTextEdit* list_box_ = nullptr;
  QPushButton* open_button_ = nullptr;
  QPushButton* design_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QSpinBox* pool_size_box_ = nullptr;
  QCheckBox* preamp_box_ = nullptr;
  QPushButton* pool_button_ = nullptr;
  QPushButton* save_button_ = nullptr;
  QPushButton* calc_button_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* status_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QTableWidget* design_table_ = nullptr;
  QTableWidget* heat_map_ = nullptr;
  QTableWidget* pair_table_ = nullptr;
  QTableWidget* pool_table_ = nullptr;

  ReferenceSource reference_;
  std::shared_ptr<const thermo::ThermoParameters> parameters_;
  std::optional<DesignStructureChecker> checker_;

  /// What is being designed: the pasted text the reader reads, the reader and the stream.
  std::unique_ptr<std::istringstream> pasted_;
  std::optional<RecordReader> reader_;
  std::unique_ptr<DesignStream> stream_;
  bool read_done_ = false;
  QString read_failure_;  ///< why reading stopped before the end; empty when it did not
  std::uint64_t total_bytes_ = 0;
  QTimer pump_timer_;

  std::unique_ptr<Results> results_;
};

}  // namespace loopwright
