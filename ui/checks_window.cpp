/*
 * Runs the checks window's design cycle. Check stores the newest request in wanted_, and Submit
 * hands it to the design stream as a one-record chunk, together with the checker, reference set
 * and species chosen at that moment. A 20 ms timer then polls TakeDesigned until the chunk comes
 * back. The outcome is shown only when no newer request is waiting; otherwise the newer request is
 * submitted at once, so any requests asked for in between are never checked. Changing the reaction
 * conditions or the species checks the microRNA last shown again. Problems met while building the
 * settings gather in problems_ for the status line.
 */
#include "ui/checks_window.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <chrono>
#include <exception>

#include "core/refusal.h"
#include "thermo/check_verdicts.h"
#include "ui/qt_text.h"
#include "ui/reaction_conditions_editor.h"

namespace loopwright {

namespace {

/// How often the window looks whether the design in flight is done.
constexpr std::chrono::milliseconds PollInterval{20};

/// What each check is, in the order of thermo::StructureChecks.
constexpr std::array<const char*, thermo::StructureCheckCount> CheckTitles = {
    "正向引物发夹",
    "反向引物发夹",
    "正向引物自身二聚体",
    "反向引物自身二聚体",
    "正向引物 3' 端自身二聚体",
    "反向引物 3' 端自身二聚体",
    "正反向引物二聚体",
    "正反向引物 3' 端二聚体",
    "正向引物 3' 端与 RT 引物",
    "RT 引物 3' 端自身二聚体"};

/// A warning's colours: dark red on pale red, readable in any palette.
const QColor WarningText(0xA0, 0x00, 0x00);
const QColor WarningBackground(0xFD, 0xE2, 0xE2);

// Converts by length, so the view need not end in a null character.
QString ViewToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Formats through AppendStructureNumber, so the table and the drawings write numbers as that
// function does.
QString Number(double value) {
  std::string text;
  AppendStructureNumber(text, value);
  return QString::fromStdString(text);
}

// The Chinese title followed by the check's own name in full-width parentheses; `check` must be
// below StructureCheckCount, the size of CheckTitles.
QString CheckTitle(std::size_t check) {
  return QString::fromUtf8(CheckTitles[check]) + QStringLiteral("（") +
         ViewToQString(thermo::StructureChecks[check].name) + QStringLiteral("）");
}

// A read-only table without row numbers that selects whole rows and stretches its last column; it
// has no parent until it is put in a layout or splitter.
QTableWidget* Table(const char* name, const QStringList& headers) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()));
  table->setObjectName(name);
  table->setHorizontalHeaderLabels(headers);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

// The row must already exist, since the caller sets the row count first; `colours` is the
// foreground and background pair, applied to every cell of the row.
void SetRow(QTableWidget* table, int row, const QStringList& cells,
            const std::optional<std::pair<QColor, QColor>>& colours = std::nullopt) {
  for (int column = 0; column < cells.size(); ++column) {
    auto* item = new QTableWidgetItem(cells[column]);
    if (colours) {
      item->setForeground(colours->first);
      item->setBackground(colours->second);
    }
    table->setItem(row, column, item);
  }
}

// Fixed-width and unwrapped, so that the aligned lines of a structure drawing stay in line with
// one another.
QPlainTextEdit* MonospaceView(const char* name) {
  auto* view = new QPlainTextEdit;
  view->setObjectName(name);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  return view;
}

/// The checks in the order shown: those that warn first, each group in the checks' order.
std::vector<std::size_t> ShownOrder(const thermo::AssayVerdicts& verdicts) {
  // Starts as 0, 1, …, 9; if only checks 2 and 7 warn, the stable partition gives 2, 7, 0, 1, 3,
  // 4, 5, 6, 8, 9.
  std::vector<std::size_t> order(thermo::StructureCheckCount);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_partition(order.begin(), order.end(),
                        [&](std::size_t i) { return verdicts[i].warns; });
  return order;
}

}  // namespace

// options_ starts from the remembered options, and the conditions editor below is built from them.
ChecksWindow::ChecksWindow(ReferenceSource& references, QWidget* parent)
    : QWidget(parent, Qt::Window),
      references_(references),
      options_(RememberedStructureOptions()),
      stream_({}, 1) {
  setObjectName("ChecksWindow");
  setWindowTitle(QStringLiteral("检查 — Loopwright"));
  resize(780, 640);

  heading_ = new QLabel(QStringLiteral("点击“设计引物”后，这里显示该设计的检查结果。"));
  heading_->setObjectName("Heading");
  heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  heading_->setWordWrap(true);
  status_ = new QLabel;
  status_->setObjectName("Status");
  status_->setWordWrap(true);

  auto* tabs = new QTabWidget;
  tabs->addTab(CreateStructureTab(), QStringLiteral("结构检查"));
  tabs->addTab(CreateCrossReactivityTab(), QStringLiteral("交叉反应"));
  // The editor's Changed signal reaches SetOptions, which stores and remembers the new options and
  // checks the shown microRNA again.
  conditions_ = new ReactionConditionsEditor(options_);
  conditions_->setObjectName("Conditions");
  auto* scroll = new QScrollArea;
  scroll->setWidget(conditions_);
  scroll->setWidgetResizable(true);
  tabs->addTab(scroll, QStringLiteral("反应条件"));
  connect(conditions_, &ReactionConditionsEditor::Changed, this, &ChecksWindow::SetOptions);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading_);
  layout->addWidget(status_);
  layout->addWidget(tabs, 1);

  // The timer runs only while a design is in flight: Submit starts it and TakeDesigned stops it
  // once the chunk comes back.
  poll_.setInterval(PollInterval);
  connect(&poll_, &QTimer::timeout, this, &ChecksWindow::TakeDesigned);
}

ChecksWindow::~ChecksWindow() = default;

QWidget* ChecksWindow::CreateStructureTab() {
  verdicts_ =
      Table("Verdicts", {QStringLiteral("检查"), QStringLiteral("Tm (°C)"),
                         QStringLiteral("ΔG (kcal/mol)"), QStringLiteral("结合比例"),
                         QStringLiteral("3' 端"), QStringLiteral("结论"), QStringLiteral("原因")});
  verdicts_->setAccessibleName(QStringLiteral("结构检查结果"));
  drawings_ = MonospaceView("Drawings");
  drawings_->setAccessibleName(QStringLiteral("结构图"));
  alternatives_box_ = new QGroupBox(QStringLiteral("替代正向引物（各项检查均无警告）"));
  alternatives_ = MonospaceView("Alternatives");
  alternatives_->setAccessibleName(alternatives_box_->title());
  auto* box_layout = new QVBoxLayout(alternatives_box_);
  box_layout->addWidget(alternatives_);
  alternatives_box_->hide();

  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(verdicts_);
  splitter->addWidget(drawings_);
  splitter->addWidget(alternatives_box_);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 4);
  return splitter;
}

QWidget* ChecksWindow::CreateCrossReactivityTab() {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  auto* species_row = new QHBoxLayout;
  auto* species_label = new QLabel(QStringLiteral("物种："));
  species_ = new QComboBox;
  species_->setObjectName("Species");
  species_label->setBuddy(species_);
  species_row->addWidget(species_label);
  species_row->addWidget(species_, 1);
  layout->addLayout(species_row);
  cross_note_ = new QLabel;
  cross_note_->setObjectName("CrossReactivityNote");
  cross_note_->setWordWrap(true);
  layout->addWidget(cross_note_);
  cross_reactivity_ =
      Table("CrossReactivity",
            {QStringLiteral("microRNA"), QStringLiteral("类型"), QStringLiteral("错配"),
             QStringLiteral("正向 Tm (°C)"), QStringLiteral("ΔTm (°C)"), QStringLiteral("锚定配对"),
             QStringLiteral("G·U 摆动"), QStringLiteral("锚定错配")});
  cross_reactivity_->setAccessibleName(QStringLiteral("可能交叉反应的 microRNA"));
  layout->addWidget(cross_reactivity_, 1);
  // References fills this box under a QSignalBlocker, so filling it does not start a check of its
  // own.
  connect(species_, &QComboBox::currentTextChanged, this, &ChecksWindow::CheckAgain);
  return tab;
}

// A later call made before Submit runs replaces this request. While another request runs, this one
// waits until TakeDesigned submits it.
void ChecksWindow::Check(const QString& mirna, const QString& name) {
  wanted_ = Request{mirna, name};
  status_->setText(QStringLiteral("正在检查 %1 …").arg(name.isEmpty() ? mirna : name));
  if (!running_) Submit();
}

const DesignStructureChecker* ChecksWindow::Checker() {
  // A new checker is built only when there is none yet or the newest one has other options. Older
  // checkers are kept, because a design in flight may still use one of them.
  if (checkers_.empty() || checkers_.back()->Options() != options_) {
    try {
      // The parameters are loaded once; if the load throws, parameters_ stays empty and the next
      // call tries again.
      if (!parameters_) parameters_ = thermo::ThermoParameters::Load();
      checkers_.push_back(std::make_unique<const DesignStructureChecker>(*parameters_, options_));
    } catch (const std::exception& error) {
      problems_ += QStringLiteral("结构检查无法进行：") + QString::fromUtf8(error.what()) + u'\n';
      return nullptr;
    }
  }
  return checkers_.back().get();
}

const ReferenceSet* ChecksWindow::References() {
  try {
    // A null set means there is no reference set, and the status then names the environment
    // variable that can point to one.
    const ReferenceSet* set = references_.Get();
    if (set == nullptr) {
      problems_ += QStringLiteral("没有参考集，无法检查交叉反应（可用环境变量 %1 指定）\n")
                       .arg(QString::fromUtf8(ReferenceVariable));
    } else if (species_->count() == 0) {
      const QSignalBlocker blocker(species_);
      for (const ReferenceMirna& entry : set->Entries()) {
        const QString species = QString::fromStdString(entry.species);
        if (species_->findText(species) < 0) species_->addItem(species);
      }
      // findText gives -1 when there is no "hsa", and max turns that into the first species.
      species_->setCurrentIndex(std::max(0, species_->findText(QStringLiteral("hsa"))));
    }
    return set;
  } catch (const std::exception& error) {
    problems_ += QStringLiteral("参考集无法读取：") + QString::fromUtf8(error.what()) + u'\n';
    return nullptr;
  }
}

void ChecksWindow::Submit() {
  // Does nothing when no request waits.
  if (!wanted_) return;
  // One design is in flight at most, so a chunk is always free here.
  DesignStream::Chunk* chunk = stream_.TryFill();
  if (chunk == nullptr) return;
  // Cleared before Checker and References run, so the status shows only the problems of this
  // submission.
  problems_.clear();
  RecordDesignSettings& settings = stream_.Settings();
  // The settings are reset first, so nothing from the previous submission carries over.
  settings = RecordDesignSettings{};
  settings.structures = Checker();
  // The same reference set serves both the cross-reactivity check and the names.
  settings.specificity = settings.names = References();
  settings.species = species_->currentText().toStdString();

  SequenceRecord& record = chunk->Next();
  record = SequenceRecord{};
  record.text = wanted_->mirna.toStdString();
  record.origin = "microRNA box";
  // The chosen species decides whose microRNAs are compared, also for a named microRNA of
  // another species.
  if (!wanted_->name.isEmpty() && SpeciesOf(wanted_->name.toStdString()) == settings.species) {
    record.name = wanted_->name.toStdString();
  }
  chunk->Add();
  stream_.Submit(*chunk);
  // The request moves from wanted_ to running_ in one step, which leaves wanted_ free for a newer
  // request.
  running_ = std::exchange(wanted_, std::nullopt);
  poll_.start();
}

void ChecksWindow::TakeDesigned() {
  // Returns on each timer tick until the chunk comes back.
  DesignStream::Chunk* chunk = stream_.TryTake();
  if (chunk == nullptr) return;
  poll_.stop();
  const Request done = *std::exchange(running_, std::nullopt);
  // When a newer request waits, this outcome is dropped unseen and the window keeps showing the
  // previous one.
  if (!wanted_) ShowOutcome(chunk->Outcome(0), done);
  // The chunk is released before any resubmission, so Submit finds a free chunk.
  stream_.Release(*chunk);
  // Only the newest checker can be in use from here on.
  if (checkers_.size() > 1) checkers_.erase(checkers_.begin(), checkers_.end() - 1);
  if (wanted_) {
    Submit();
  } else {
    // Shown is emitted only when the newest request asked for is on screen.
    emit Shown();
  }
}

void ChecksWindow::SetOptions(const StructureOptions& options) {
  options_ = options;
  RememberStructureOptions(options_);
  CheckAgain();
}

void ChecksWindow::CheckAgain() {
  // Does nothing while a request waits or runs, or before anything has been shown.
  if (wanted_ || running_ || !shown_) return;
  Check(shown_->mirna, shown_->name);
}

void ChecksWindow::ShowOutcome(const DesignOutcome& outcome, const Request& request) {
  shown_ = request;
  // With a name the heading reads, for example, "name    5'-UAGC…-3'". The primer line is added
  // only when the design was not refused.
  QString heading = request.name.isEmpty() ? QString() : request.name + QStringLiteral("    ");
  heading += QStringLiteral("5'-") + request.mirna + QStringLiteral("-3'");
  if (!outcome.refusal) {
    heading += QStringLiteral("\n正向引物 %1（Tm %2 °C）    RT 引物 %3")
                   .arg(ToQString(outcome.design.forward_primer),
                        ToQString(outcome.design.forward_tm), ToQString(outcome.design.rt_primer));
  }
  heading_->setText(heading);
  // The reason of a refusal wins over a caution. Either one goes on a new line only when problems_
  // already gave text.
  QString status = problems_.trimmed();
  if (outcome.refusal) {
    status += (status.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("无法检查：") +
              QString::fromStdString(outcome.refusal->message);
  } else if (!outcome.caution.empty()) {
    status += (status.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("注意：") +
              QString::fromStdString(outcome.caution);
  }
  status_->setText(status);
  ShowVerdicts(outcome);
  ShowAlternatives(outcome);
  ShowCrossReactivity(outcome);
}

void ChecksWindow::ShowVerdicts(const DesignOutcome& outcome) {
  // Both views are cleared first, so a refused outcome, or one without structures, leaves them
  // empty.
  verdicts_->setRowCount(0);
  drawings_->clear();
  if (outcome.refusal || !outcome.structures) return;
  const std::vector<std::size_t> order = ShownOrder(outcome.verdicts);
  verdicts_->setRowCount(static_cast<int>(order.size()));
  QString drawings;
  for (int row = 0; row < static_cast<int>(order.size()); ++row) {
    const std::size_t i = order[static_cast<std::size_t>(row)];
    // The check's pointer to member picks its own structure out of the outcome's structures.
    const thermo::Structure& structure = (*outcome.structures).*thermo::StructureChecks[i].member;
    const thermo::CheckVerdict& verdict = outcome.verdicts[i];
    // The share held at the check's step, written as percentage " @ " temperature by the thermo
    // helpers.
    const QString held = ViewToQString(thermo::HeldPercent(verdict.fraction)) +
                         QStringLiteral(" @ ") +
                         ViewToQString(thermo::StepCelsius(verdict.celsius));
    SetRow(verdicts_, row,
           {CheckTitle(i), Number(structure.tm), Number(structure.dg), held,
            verdict.extendable ? QStringLiteral("可延伸") : QStringLiteral("不可延伸"),
            verdict.warns ? QStringLiteral("警告") : QStringLiteral("通过"),
            QString::fromStdString(verdict.reason)},
           verdict.warns ? std::optional(std::pair(WarningText, WarningBackground)) : std::nullopt);
    drawings += (verdict.warns ? QStringLiteral("⚠ ") : QString()) + CheckTitle(i) +
                QStringLiteral("    Tm %1 °C    ΔG %2 kcal/mol\n")
                    .arg(Number(structure.tm), Number(structure.dg));
    const std::array<std::string, 3> lines = DrawCheck(outcome, i);
    // An empty first line of the drawing is taken to mean that no structure forms.
    if (lines[0].empty()) {
      drawings += QStringLiteral("    （不形成结构）\n");
    } else {
      for (const std::string& line : lines)
        drawings += QStringLiteral("    ") + ViewToQString(line) + u'\n';
    }
    drawings += u'\n';
  }
  verdicts_->resizeColumnsToContents();
  drawings_->setPlainText(drawings);
}

void ChecksWindow::ShowAlternatives(const DesignOutcome& outcome) {
  // The box shows only for an unrefused design with at least one structure warning; otherwise its
  // text is cleared as well.
  const bool warns = !outcome.refusal && !outcome.structure_warnings.empty();
  alternatives_box_->setVisible(warns);
  if (!warns) {
    alternatives_->clear();
    return;
  }
  QString text;
  for (const Alternative& alternative : outcome.alternatives) {
    // The first arg call fills %1 and %2, the length fills %3 and the change fills %4.
    text += QStringLiteral("%1  Tm %2 °C  %3 nt  %4\n")
                .arg(ToQString(alternative.forward_primer), ToQString(alternative.forward_tm))
                .arg(alternative.forward_primer.size())
                .arg(QString::fromStdString(alternative.change));
  }
  // An empty list of alternatives is said in words rather than left blank.
  if (text.isEmpty()) text = QStringLiteral("没有找到各项检查均无警告的替代正向引物。");
  alternatives_->setPlainText(text);
}

void ChecksWindow::ShowCrossReactivity(const DesignOutcome& outcome) {
  cross_reactivity_->setRowCount(0);
  // A refused design, or one whose cross-reactivity was not checked, leaves the table empty under
  // a note that says so.
  if (outcome.refusal || !outcome.specificity_checked) {
    cross_note_->setText(QStringLiteral("未检查交叉反应。"));
    return;
  }
  const auto& found = outcome.cross_reactivity;
  // The note names the species now selected in the box.
  cross_note_->setText(found.empty()
                           ? QStringLiteral("参考集中（%1）没有此引物可能同时检出的 microRNA。")
                                 .arg(species_->currentText())
                           : QStringLiteral("此引物可能同时检出的 microRNA（%1），最接近的在前：")
                                 .arg(species_->currentText()));
  cross_reactivity_->setRowCount(static_cast<int>(found.size()));
  for (int row = 0; row < static_cast<int>(found.size()); ++row) {
    const CrossReactivity& other = found[static_cast<std::size_t>(row)];
    SetRow(cross_reactivity_, row,
           {QString::fromStdString(other.name), ViewToQString(KindName(other.kind)),
            QString::number(other.mismatches), Number(other.forward_tm), Number(other.delta_tm),
            QString::number(other.anchor_pairs), QString::number(other.anchor_wobbles),
            QString::number(other.anchor_mismatches)});
  }
  // Columns are fitted to the new rows once all of them are set.
  cross_reactivity_->resizeColumnsToContents();
}

}  // namespace loopwright
