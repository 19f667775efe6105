/*
 * Designs a list of microRNAs, pasted or read from a file, by feeding its records in chunks to a
 * DesignStream that a 10 ms timer polls, so the window stays responsive. StartDesign sets up the
 * reader, the stream and its settings. Each Pump fills free chunks, moves finished ones into the
 * design table through AddRow, and calls EndDesign once reading is done and nothing is in flight.
 * Results holds the designs that the pool check, the xlsx save and the Calc export all read. Every
 * click and timer tick goes through Run, which shows a thrown error in a message box and then
 * refreshes which buttons are enabled.
 */
#include "ui/panel_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <exception>
#include <tuple>
#include <utility>

#include "batch/design_table.h"
#include "core/run_time_error.h"
#include "export/spreadsheet_export.h"
#include "thermo/thermo_parameters.h"
#include "ui/busy_task.h"
#include "ui/message_box.h"
#include "ui/pool_heat_map.h"
#include "xlsx/design_workbook.h"

namespace loopwright {

namespace {

/// A chunk the window submits holds at most this many records: Cancel waits for the chunks
/// in flight, so they stay small.
constexpr std::size_t PanelChunkRecords = 16;
/// How often the window takes what the stream has designed and feeds it more.
constexpr std::chrono::milliseconds PumpInterval{10};
/// The species of unnamed designs and of names without a prefix, as the command line's default.
constexpr char PanelSpecies[] = "hsa";
/// The pool size the split starts from: a common number of wells in one multiplex RT.
constexpr int DefaultMaxPoolSize = 10;
/// How long the pool check or the Calc export runs before Esc may give it up.
constexpr std::chrono::seconds GiveUpAfter{1};
/// The progress bar's steps.
constexpr int ProgressSteps = 1000;

/// The columns of the design table: their captions and the design table's column each shows.
struct PanelColumn {
  // A translation key: CreateControls passes it through tr() for the header caption.
  const char* caption;
  // Indexes the DesignTableRow that FillDesignTableRow fills, so it picks the cell shown in this
  // column.
  DesignColumn column;
};
// The array order is the table's column order. AddRow puts PanelColumns[c] at widget column c, so
// WarningsColumn and CrossReactivityColumn below must match the positions of StructureWarnings (4)
// and CrossReactivity (5) here.
constexpr PanelColumn PanelColumns[] = {
    {QT_TRANSLATE_NOOP("loopwright::PanelWindow", "名称"), DesignColumn::Name},
    {QT_TRANSLATE_NOOP("loopwright::PanelWindow", "microRNA"), DesignColumn::Mirna},
    {QT_TRANSLATE_NOOP("loopwright::PanelWindow", "正向引物"), DesignColumn::ForwardPrimer},
    {QT_TRANSLATE_NOOP("loopwright::PanelWindow", "正向 Tm（℃）"), DesignColumn::ForwardTm},
    {QT_TRANSLATE_NOOP("loopwright::PanelWindow", "警告"), DesignColumn::StructureWarnings},
    {QT_TRANSLATE_NOOP("loopwright::PanelWindow", "交叉反应"), DesignColumn::CrossReactivity},
    {QT_TRANSLATE_NOOP("loopwright::PanelWindow", "RT 引物"), DesignColumn::RtPrimer},
    {QT_TRANSLATE_NOOP("loopwright::PanelWindow", "反向引物"), DesignColumn::ReversePrimer},
};
/// The columns of notes, which may run long: shown this wide at most, whole in their tooltips.
constexpr int WarningsColumn = 4;
constexpr int CrossReactivityColumn = 5;
// A width in pixels. EndDesign applies it after resizeColumnsToContents, so a long note widens its
// column no further than this.
constexpr int MaxNoteWidth = 360;

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

/// A cell of the design table as the window shows it: numbers as numbers, so they sort and
/// copy as numbers.
QTableWidgetItem* CellItem(const DesignCell& cell) {
  // The caller hands the item to the table, which takes ownership of it through setItem.
  auto* item = new QTableWidgetItem;
  // A cell that holds none of the three handled types gives an empty item.
  if (const auto* const text = std::get_if<std::string>(&cell)) {
    item->setText(ToQString(*text));
  } else if (const auto* const length = std::get_if<std::size_t>(&cell)) {
    // Stored as a number rather than as text, so a sort by length puts 9 before 10, where a text
    // sort would put "10" first.
    item->setData(Qt::DisplayRole, static_cast<qulonglong>(*length));
  } else if (const auto* const degrees = std::get_if<double>(&cell)) {
    item->setData(Qt::DisplayRole, *degrees);
  }
  return item;
}

// Lengths become doubles and text goes through FromUtf8. Any other alternative is exported as an
// empty cell (monostate).
TableCell ExportedCell(const DesignCell& cell) {
  if (const auto* const text = std::get_if<std::string>(&cell)) return FromUtf8(*text);
  if (const auto* const length = std::get_if<std::size_t>(&cell)) {
    return static_cast<double>(*length);
  }
  if (const auto* const degrees = std::get_if<double>(&cell)) return *degrees;
  return std::monostate{};
}

// Every table is read-only and selects whole rows. The heat map later switches back to selecting
// single cells.
QTableWidget* AddTable(QWidget* parent, const char* name, const QString& accessible_name) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(name);
  table->setAccessibleName(accessible_name);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  return table;
}

// An autoDefault button becomes the default while it has focus, so Enter presses it.
QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(true);
  return button;
}

}  // namespace

// ClearResults replaces this object whole, so each new design starts with no designs and a refused
// count of zero.
struct PanelWindow::Results {
  /// The designs made, in the order of the list; refused records have rows but no design.
  std::vector<DesignOutcome> designs;
  std::uint64_t refused = 0;
  DesignTableRow row;  ///< reused from design to design
};

// CreateControls must run before ConnectHandlers, which connects to the widgets it makes.
// UpdateControls then starts the window with no designs, so Check Pool, Save and Calc are
// disabled.
PanelWindow::PanelWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), results_(std::make_unique<Results>()) {
  setObjectName("PanelWindow");
  setWindowTitle(tr("面板"));
  CreateControls();
  ConnectHandlers();
  UpdateControls();
  resize(1100, 720);
}

PanelWindow::~PanelWindow() = default;

void PanelWindow::CreateControls() {
  auto* layout = new QVBoxLayout(this);

  auto* list_caption =
      new QLabel(tr("microRNA 列表（名称或序列，每行一个，也可粘贴 FASTA 或表格）："), this);
  list_box_ = new QPlainTextEdit(this);
  list_box_->setObjectName("ListBox");
  list_box_->setAccessibleName(tr("microRNA 列表"));
  list_box_->setMaximumHeight(140);
  list_caption->setBuddy(list_box_);
  layout->addWidget(list_caption);
  layout->addWidget(list_box_);

  auto* buttons = new QHBoxLayout;
  open_button_ = AddButton(this, "OpenButton", tr("打开文件…"));
  design_button_ = AddButton(this, "DesignButton", tr("设计"));
  cancel_button_ = AddButton(this, "CancelButton", tr("取消"));
  auto* size_caption = new QLabel(tr("每池最多："), this);
  pool_size_box_ = new QSpinBox(this);
  pool_size_box_->setObjectName("PoolSizeBox");
  pool_size_box_->setAccessibleName(tr("每池最多的测定数"));
  // The lowest value is 1, so the split is never asked for pools of zero assays.
  pool_size_box_->setRange(1, 10000);
  pool_size_box_->setValue(DefaultMaxPoolSize);
  size_caption->setBuddy(pool_size_box_);
  preamp_box_ = new QCheckBox(tr("预扩增"), this);
  preamp_box_->setObjectName("PreampBox");
  preamp_box_->setToolTip(tr("各测定也一起预扩增：同时检查正向引物之间及其与反向引物"));
  pool_button_ = AddButton(this, "PoolButton", tr("检查混合池"));
  save_button_ = AddButton(this, "SaveButton", tr("保存为 xlsx…"));
  calc_button_ = AddButton(this, "CalcButton", tr("导出到 Calc"));
  // The casts give the initializer list a single element type, QWidget*.
  for (QWidget* widget :
       {static_cast<QWidget*>(open_button_), static_cast<QWidget*>(design_button_),
        static_cast<QWidget*>(cancel_button_)}) {
    buttons->addWidget(widget);
  }
  buttons->addStretch();
  for (QWidget* widget :
       {static_cast<QWidget*>(size_caption), static_cast<QWidget*>(pool_size_box_),
        static_cast<QWidget*>(preamp_box_), static_cast<QWidget*>(pool_button_),
        static_cast<QWidget*>(save_button_), static_cast<QWidget*>(calc_button_)}) {
    buttons->addWidget(widget);
  }
  layout->addLayout(buttons);

  auto* progress_line = new QHBoxLayout;
  progress_ = new QProgressBar(this);
  progress_->setObjectName("Progress");
  progress_->setAccessibleName(tr("进度"));
  progress_->setRange(0, ProgressSteps);
  progress_->setValue(0);
  status_ = new QLabel(this);
  status_->setObjectName("StatusLabel");
  status_->setAccessibleName(tr("状态"));
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  progress_line->addWidget(progress_, 1);
  progress_line->addWidget(status_, 3);
  layout->addLayout(progress_line);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("Tabs");
  design_table_ = AddTable(this, "DesignTable", tr("设计结果"));
  design_table_->setColumnCount(static_cast<int>(std::size(PanelColumns)));
  QStringList captions;
  for (const PanelColumn& column : PanelColumns) captions << tr(column.caption);
  design_table_->setHorizontalHeaderLabels(captions);
  design_table_->horizontalHeader()->setStretchLastSection(true);
  tabs_->addTab(design_table_, tr("设计结果"));

  auto* pool_page = new QSplitter(Qt::Horizontal, this);
  heat_map_ = AddTable(pool_page, "HeatMap", tr("配对热图：两个测定任意配对的最高 Tm"));
  heat_map_->setSelectionBehavior(QAbstractItemView::SelectItems);
  auto* lists = new QSplitter(Qt::Vertical, pool_page);
  pool_table_ = AddTable(lists, "PoolTable", tr("分池"));
  pool_table_->setColumnCount(2);
  pool_table_->setHorizontalHeaderLabels({tr("名称"), tr("混合池")});
  pair_table_ = AddTable(lists, "PairTable", tr("最差的配对"));
  pair_table_->setColumnCount(6);
  pair_table_->setHorizontalHeaderLabels(
      {tr("检查"), tr("第一个"), tr("第二个"), tr("Tm（℃）"), tr("ΔG（kcal/mol）"), tr("原因")});
  pair_table_->horizontalHeader()->setStretchLastSection(true);
  pool_page->addWidget(heat_map_);
  pool_page->addWidget(lists);
  pool_page->setStretchFactor(0, 3);
  pool_page->setStretchFactor(1, 2);
  tabs_->addTab(pool_page, tr("混合池"));
  layout->addWidget(tabs_, 1);

  // The timer only starts in StartDesign and stops in EndDesign.
  pump_timer_.setInterval(PumpInterval);
}

void PanelWindow::ConnectHandlers() {
  // Each handler is wrapped in Run, so an exception from any button is caught and shown instead of
  // leaving a Qt slot.
  const auto on_click = [this](QPushButton* button, void (PanelWindow::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] { Run(handler); });
  };
  on_click(design_button_, &PanelWindow::DesignClick);
  on_click(open_button_, &PanelWindow::OpenClick);
  on_click(cancel_button_, &PanelWindow::CancelClick);
  on_click(pool_button_, &PanelWindow::PoolClick);
  on_click(save_button_, &PanelWindow::SaveClick);
  on_click(calc_button_, &PanelWindow::CalcClick);
  connect(&pump_timer_, &QTimer::timeout, this, [this] { Run(&PanelWindow::Pump); });
}

// UpdateControls runs both after success and after a caught error, so the buttons follow whether a
// design is running now.
void PanelWindow::Run(void (PanelWindow::*handler)()) {
  try {
    (this->*handler)();
  } catch (const RunTimeError& error) {
    ShowApplicationMessage(this, RunTimeErrorPrompt(error));
  } catch (const std::exception& error) {
    ShowApplicationMessage(this, ToQString(error.what()));
  }
  UpdateControls();
}

void PanelWindow::DesignClick() {
  const std::string text = list_box_->toPlainText().toStdString();
  // Text that is empty or only whitespace creates no reader or stream; the window stays idle.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    status_->setText(tr("请先粘贴 microRNA 列表或打开文件。"));
    return;
  }
  // The stream is kept as a member because the reader reads from it on later Pump calls, long
  // after this handler returns.
  pasted_ = std::make_unique<std::istringstream>(text);
  reader_.emplace(*pasted_, tr("粘贴的列表").toStdString());
  // The pasted text's size in bytes is the total that ShowProgress measures BytesRead against.
  StartDesign(text.size());
}

void PanelWindow::OpenClick() {
  const QString path = QFileDialog::getOpenFileName(
      this, tr("打开 microRNA 列表"), QString(),
      tr("microRNA 列表 (*.fa *.fasta *.fq *.fastq *.txt *.tsv *.csv *.xlsx *.gz);;所有文件 (*)"));
  if (!path.isEmpty()) OpenFile(path);
}

void PanelWindow::OpenFile(const QString& path) {
  // OpenFile is public, so it checks for itself whether a design is running, even though the open
  // button is disabled then.
  if (Designing()) return;
  const QFileInfo file(path);
  try {
    // If Open throws, the old results are cleared and the reason goes to the status line. No
    // stream is started, so the window stays idle.
    reader_.emplace(RecordReader::Open(path.toStdString(), file.fileName().toStdString(),
                                       InputFormat::Auto, {}, TextEncoding::Auto));
  } catch (const std::exception& error) {
    ClearResults();
    status_->setText(ToQString(error.what()));
    return;
  }
  StartDesign(static_cast<std::uint64_t>(file.size()));
}

void PanelWindow::StartDesign(std::uint64_t total_bytes) {
  // Clears the previous list's rows and pool check before the engine loads.
  ClearResults();
  PrepareEngine();
  // Get may return null. The null checks below then leave names unresolved and specificity unset.
  const ReferenceSet* reference = reference_.Get();
  stream_ = std::make_unique<DesignStream>();
  RecordDesignSettings& settings = stream_->Settings();
  settings.names = reference;
  settings.missing_names_hint = "name one with the environment variable LOOPWRIGHT_MIRBASE";
  // Specificity and species are only set when the reference set knows the "hsa" species; otherwise
  // they keep the stream's defaults.
  const std::string* species =
      reference != nullptr ? reference->FindSpecies(PanelSpecies) : nullptr;
  if (species != nullptr) {
    settings.specificity = reference;
    settings.species = *species;
  }
  // PrepareEngine has just engaged checker_ and never resets it, so this pointer stays valid for
  // the whole life of the stream.
  settings.structures = &*checker_;
  // Reset for every run, so a failure from the previous list is not reported again.
  read_done_ = false;
  read_failure_.clear();
  total_bytes_ = total_bytes;
  status_->setText(tr("正在设计…"));
  pump_timer_.start();
  UpdateControls();
}

void PanelWindow::PrepareEngine() {
  // Loaded once and shared through shared_ptr, so a pool job that is given up still holds the
  // tables while its thread runs on.
  if (!parameters_) {
    parameters_ =
        std::make_shared<const thermo::ThermoParameters>(thermo::ThermoParameters::Load());
  }
  if (!checker_) checker_.emplace(*parameters_, StructureOptions{});
}

void PanelWindow::Pump() {
  if (!stream_) return;
  DesignStream::Chunk* chunk = nullptr;
  try {
    // Fills every free chunk the stream offers until the input ends. With 40 records, the chunks
    // get 16, 16 and 8 records; the ninth read of the third chunk fails, which sets read_done_,
    // and the partial chunk is still submitted.
    while (!read_done_ && (chunk = stream_->TryFill()) != nullptr) {
      for (std::size_t n = 0; n < PanelChunkRecords && !chunk->Full(); ++n) {
        // The reader writes straight into the chunk's next slot; Add only counts the slot when
        // that read succeeded.
        if (!reader_->Next(chunk->Next())) {
          read_done_ = true;
          break;
        }
        chunk->Add();
      }
      // chunk is cleared before Submit runs, so if Submit throws, the handler below does not
      // submit the same chunk a second time.
      stream_->Submit(*std::exchange(chunk, nullptr));
    }
  } catch (const std::exception& error) {
    // What was read before is still designed; the reason ends the design.
    if (chunk != nullptr) stream_->Submit(*chunk);
    // Setting read_done_ stops further reading, and the finish check below still waits for the
    // chunks in flight.
    read_done_ = true;
    read_failure_ = ToQString(error.what());
  }
  // Takes every chunk that is designed by now and hands each back with Release, so it can be
  // filled again.
  while (DesignStream::Chunk* chunk = stream_->TryTake()) {
    for (std::size_t i = 0; i < chunk->Count(); ++i) AddRow(chunk->Record(i), chunk->Outcome(i));
    stream_->Release(*chunk);
  }
  ShowProgress();
  // Ends only when nothing is left to read and nothing is in flight. The empty note lets EndDesign
  // report read_failure_, if there is one.
  if (read_done_ && stream_->InFlight() == 0) EndDesign(QString());
}

void PanelWindow::AddRow(const SequenceRecord& record, const DesignOutcome& outcome) {
  const int row = design_table_->rowCount();
  design_table_->insertRow(row);
  // A refused record is counted but not kept in designs, so the pool check, Save and Calc only see
  // designed records. Its row shows name, sequence and reason, with the record's origin in the
  // tooltip.
  if (outcome.refusal) {
    ++results_->refused;
    design_table_->setItem(row, 0, new QTableWidgetItem(ToQString(record.name)));
    design_table_->setItem(row, 1, new QTableWidgetItem(ToQString(record.text)));
    auto* refusal = new QTableWidgetItem(ToQString(outcome.refusal->message));
    refusal->setForeground(Qt::red);
    refusal->setToolTip(ToQString(record.origin + ": " + outcome.refusal->message));
    design_table_->setItem(row, WarningsColumn, refusal);
    return;
  }
  results_->designs.push_back(outcome);
  // Overwrites the reused row with this design's cells.
  FillDesignTableRow(outcome, results_->row);
  for (std::size_t c = 0; c < std::size(PanelColumns); ++c) {
    QTableWidgetItem* item =
        CellItem(results_->row[static_cast<std::size_t>(PanelColumns[c].column)]);
    design_table_->setItem(row, static_cast<int>(c), item);
  }
  // Never null: the loop above has just set every column, the warnings column among them.
  QTableWidgetItem* warnings = design_table_->item(row, WarningsColumn);
  if (!outcome.caution.empty()) {
    // The caution is appended after any structure warnings: "hairpin" with a caution "x" shows
    // "hairpin; x".
    warnings->setText(warnings->text() + (warnings->text().isEmpty() ? "" : "; ") +
                      ToQString(outcome.caution));
  }
  // Orange only when there is something to warn about; an empty cell keeps the default color.
  if (!warnings->text().isEmpty()) warnings->setForeground(QColor(0xC0, 0x50, 0x00));
  for (const int note : {WarningsColumn, CrossReactivityColumn}) {
    QTableWidgetItem* item = design_table_->item(row, note);
    // The tooltip holds the whole note, because EndDesign caps these columns at MaxNoteWidth.
    item->setToolTip(item->text());
  }
}

void PanelWindow::ShowProgress() {
  const std::uint64_t read = reader_ ? reader_->BytesRead() : 0;
  // A range of 0 to 0 makes Qt show a busy indicator rather than a fraction.
  if (read_done_ || total_bytes_ == 0 || read == 0) {
    // An xlsx workbook says nothing of how far it is read: the bar just shows work going on.
    progress_->setRange(0, read_done_ ? ProgressSteps : 0);
    progress_->setValue(read_done_ ? ProgressSteps : 0);
  } else {
    progress_->setRange(0, ProgressSteps);
    // For example, 250 of 1000 bytes read gives 250 * 1000 / 1000 = 250 steps. std::min keeps the
    // value at 1000 when more bytes are read than the total.
    progress_->setValue(static_cast<int>(
        std::min<std::uint64_t>(read * ProgressSteps / total_bytes_, ProgressSteps)));
  }
  // Only while designing: after the end, EndDesign writes the final counts.
  if (Designing()) {
    status_->setText(tr("正在设计：已完成 %1 条，拒绝 %2 条")
                         .arg(results_->designs.size())
                         .arg(results_->refused));
  }
}

void PanelWindow::EndDesign(const QString& note) {
  pump_timer_.stop();
  // Waits for the designing threads, which finish the few records in flight.
  stream_.reset();
  // The reader is reset before pasted_, because it reads from that stream.
  reader_.reset();
  pasted_.reset();
  const QString done =
      tr("已设计 %1 条，拒绝 %2 条。").arg(results_->designs.size()).arg(results_->refused);
  // A cancel note takes precedence over a reading failure; either one is put in front of the
  // counts.
  const QString why = note.isEmpty() ? read_failure_ : note;
  status_->setText(why.isEmpty() ? done : why + " " + done);
  progress_->setRange(0, ProgressSteps);
  // The bar is only full when the design ended with no reason; a cancel or a failure leaves it
  // empty.
  progress_->setValue(why.isEmpty() ? ProgressSteps : 0);
  design_table_->resizeColumnsToContents();
  for (const int note : {WarningsColumn, CrossReactivityColumn}) {
    design_table_->setColumnWidth(note, std::min(design_table_->columnWidth(note), MaxNoteWidth));
  }
  UpdateControls();
}

void PanelWindow::closeEvent(QCloseEvent* event) {
  // A list left designing in a closed window would take the CPUs for nothing.
  CancelClick();
  QWidget::closeEvent(event);
}

void PanelWindow::CancelClick() {
  // Does nothing when idle, so closeEvent can always call it.
  if (!stream_) return;
  // The stream is cancelled first, so the reset in EndDesign only waits for the records already in
  // flight.
  stream_->Cancel();
  EndDesign(tr("已取消。"));
}

void PanelWindow::ClearResults() {
  results_ = std::make_unique<Results>();
  design_table_->setRowCount(0);
  // clear() also drops the heat map's header items, which setRowCount alone would keep.
  heat_map_->clear();
  heat_map_->setRowCount(0);
  heat_map_->setColumnCount(0);
  pool_table_->setRowCount(0);
  pair_table_->setRowCount(0);
}

void PanelWindow::PoolClick() {
  // The check owns what it works on: a wait given up leaves it running unseen.
  struct PoolJob {
    std::vector<PoolAssay> assays;
    std::shared_ptr<const thermo::ThermoParameters> parameters;
    StructureOptions options;
    bool preamp = false;
    std::size_t max_size = 0;
    PoolReport report;
    std::vector<std::size_t> pools;
  };
  auto job = std::make_shared<PoolJob>();
  // The assays are built here on the UI thread from the current designs, before any thread starts.
  for (const DesignOutcome& design : results_->designs) job->assays.push_back(PoolAssayOf(design));
  if (job->assays.size() < 2) {
    status_->setText(tr("混合池检查至少需要两个已设计的测定。"));
    return;
  }
  PrepareEngine();
  job->parameters = parameters_;
  // The pool check uses the same structure options as the designs.
  job->options = checker_->Options();
  job->preamp = preamp_box_->isChecked();
  job->max_size = static_cast<std::size_t>(pool_size_box_->value());
  // The bar stays busy for as long as the check runs.
  progress_->setRange(0, 0);
  status_->setText(tr("正在检查 %1 个测定的混合池…").arg(job->assays.size()));
  // The worker only touches the job through its own shared_ptr copy. After GivenUp, this function
  // never reads job again.
  const BusyOutcome outcome = RunWhileBusy(
      [job](const std::stop_token&) {
        const PoolChecker checker(*job->parameters, job->options);
        job->report = checker.Check(job->assays, job->preamp, UsableCpus());
        job->pools = SplitPools(job->report, job->max_size);
      },
      {this, tr("混合池检查尚未完成。按 Esc 键可放弃。"), GiveUpAfter});
  progress_->setRange(0, ProgressSteps);
  // The bar is full only when the check finished.
  progress_->setValue(outcome == BusyOutcome::Finished ? ProgressSteps : 0);
  if (outcome == BusyOutcome::GivenUp) {
    status_->setText(tr("已放弃混合池检查。"));
    return;
  }
  // Reached whenever the wait was not given up; the report and pools are then complete.
  ShowPool(job->assays, job->report, job->pools);
}

void PanelWindow::ShowPool(const std::vector<PoolAssay>& assays, const PoolReport& report,
                           const std::vector<std::size_t>& pools) {
  ShowPoolHeatMap(*heat_map_, assays, report);

  // pools holds one pool number per assay, in the same order as assays.
  pool_table_->setRowCount(static_cast<int>(assays.size()));
  for (std::size_t i = 0; i < assays.size(); ++i) {
    const int row = static_cast<int>(i);
    pool_table_->setItem(row, 0, new QTableWidgetItem(ToQString(assays[i].label)));
    auto* pool = new QTableWidgetItem;
    pool->setData(Qt::DisplayRole, static_cast<qulonglong>(pools[i]));
    pool_table_->setItem(row, 1, pool);
  }

  // The pairs that warn first, then those that come near, each the worst first.
  std::vector<const PoolPair*> pairs;
  for (const PoolPair& pair : report.pairs) pairs.push_back(&pair);
  std::stable_sort(pairs.begin(), pairs.end(), [](const PoolPair* a, const PoolPair* b) {
    // Sorts by (warns, Tm), descending. (false, 60), (true, 40), (true, 55) becomes (true, 55),
    // (true, 40), (false, 60). The stable sort keeps report order for ties.
    return std::tie(b->warns, b->structure.tm) < std::tie(a->warns, a->structure.tm);
  });
  pair_table_->setRowCount(static_cast<int>(pairs.size()));
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const PoolPair& pair = *pairs[k];
    const int row = static_cast<int>(k);
    // The second member of a pair may be the reverse primer rather than an assay index.
    const QString second =
        pair.second == ReversePrimerIndex ? tr("反向引物") : ToQString(assays[pair.second].label);
    const auto number = [](double value) {
      auto* item = new QTableWidgetItem;
      // Stored as rounded numbers, so the Tm and ΔG columns sort numerically.
      item->setData(Qt::DisplayRole, RoundedStructureNumber(value));
      return item;
    };
    pair_table_->setItem(row, 0,
                         new QTableWidgetItem(ToQString(std::string(PoolCheckName(pair.check)))));
    pair_table_->setItem(row, 1, new QTableWidgetItem(ToQString(assays[pair.first].label)));
    pair_table_->setItem(row, 2, new QTableWidgetItem(second));
    pair_table_->setItem(row, 3, number(pair.structure.tm));
    pair_table_->setItem(row, 4, number(pair.structure.dg));
    // Any pair in the report that does not warn is listed as near the threshold.
    auto* reason = new QTableWidgetItem(pair.warns ? ToQString(pair.reason) : tr("接近阈值"));
    if (pair.warns) reason->setForeground(Qt::red);
    pair_table_->setItem(row, 5, reason);
  }

  std::size_t warnings = 0;
  for (const PoolPair& pair : report.pairs) warnings += pair.warns ? 1 : 0;
  // The pool count is the largest number in pools: {1, 2, 1, 3} gives 3, and an empty list gives
  // 0.
  const std::size_t pool_count = pools.empty() ? 0 : *std::max_element(pools.begin(), pools.end());
  status_->setText(tr("混合池检查：%1 个测定，%2 对警告，分为 %3 个池。")
                       .arg(assays.size())
                       .arg(warnings)
                       .arg(pool_count));
  // Switches to the pool page, the second tab.
  tabs_->setCurrentIndex(1);
}

void PanelWindow::SaveClick() {
  const QString path = QFileDialog::getSaveFileName(this, tr("保存为 xlsx"), "panel.xlsx",
                                                    tr("Excel 工作簿 (*.xlsx)"));
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  // If SaveWorkbook throws, Run shows the reason and the line below never sets the status, so
  // "saved" only appears after success.
  SaveWorkbook(path);
  status_->setText(tr("已保存 %1。").arg(QDir::toNativeSeparators(path)));
}

void PanelWindow::SaveWorkbook(const QString& path) const {
  DesignWorkbook workbook(path.toStdString(), QDir::tempPath().toStdString(), true);
  // Begin, then one formatted row per design, then Finish.
  workbook.Begin();
  std::string row;
  for (const DesignOutcome& design : results_->designs) {
    row.clear();
    workbook.FormatRow(design, row);
    workbook.WriteRow(row);
  }
  workbook.Finish();
}

void PanelWindow::CalcClick() {
  // An export given up that still waits for the office holds it; a second would queue
  // behind it.
  if (GivenUpTaskRunning()) throw ExportStillWaitingError();
  // Shared so the export thread holds the table even after a wait that is given up.
  auto table = std::make_shared<SpreadsheetTable>();
  auto& header = table->emplace_back();
  // The header decides the row width: each row exports as many cells as the header has, taken by
  // position from the DesignTableRow.
  for (const std::string_view title : DesignTableHeader(true)) {
    header.emplace_back(FromUtf8(title));
  }
  DesignTableRow row;
  for (const DesignOutcome& design : results_->designs) {
    FillDesignTableRow(design, row);
    auto& cells = table->emplace_back();
    for (std::size_t c = 0; c < header.size(); ++c) cells.push_back(ExportedCell(row[c]));
  }
  const BusyOutcome outcome = RunWhileBusy(
      [table](std::stop_token stop) { ExportTableToSpreadsheet(*table, std::move(stop)); },
      {this, tr("LibreOffice Calc 尚未响应。按 Esc 键可放弃导出，已写入的单元格会保留。"),
       GiveUpAfter});
  // Thrown to Run, which shows it in a message box.
  if (outcome == BusyOutcome::GivenUp) throw ExportGivenUpError();
  status_->setText(tr("已导出 %1 条设计到 Calc。").arg(results_->designs.size()));
}

// Open, Design and the list box are locked while designing. Check Pool needs two designs; Save and
// Calc need one.
void PanelWindow::UpdateControls() {
  const bool idle = !Designing();
  const std::size_t designs = results_->designs.size();
  open_button_->setEnabled(idle);
  design_button_->setEnabled(idle);
  list_box_->setReadOnly(!idle);
  cancel_button_->setEnabled(!idle);
  pool_button_->setEnabled(idle && designs >= 2);
  save_button_->setEnabled(idle && designs > 0);
  calc_button_->setEnabled(idle && designs > 0);
}

}  // namespace loopwright
