/*
 * Keeps the structure checks' reaction conditions in QSettings and edits them as a form of spin
 * boxes. SettingKeys, ValueNames and Groups are all indexed in the order of the pointers
 * StructureOptionValues returns into an options object, so index i is the same value in the
 * settings, on screen and in problem messages. The editor shows options through SetOptions. On
 * every box change, ReadValues rebuilds a full options object from all boxes and takes it into
 * options_ only when StructureOptionsProblem finds nothing, then emits Changed.
 */
#include "ui/reaction_conditions_editor.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

namespace loopwright {

namespace {

/// The settings group the options are kept under, and each value's key, in the order of
/// StructureOptionValues.
constexpr char SettingsGroup[] = "structureOptions";
// These keys also become the spin boxes' object names, and RememberedStructureOptions passes them
// as the value names to its problem check.
constexpr StructureOptionNames SettingKeys = {
    "primer3/monovalentMm", "primer3/divalentMm", "primer3/dntpMm",
    "primer3/oligoNm",      "primer3/celsius",    "tmFloor",
    "rt/monovalentMm",      "rt/divalentMm",      "rt/dntpMm",
    "rt/oligoNm",           "rt/celsius",         "pcr/monovalentMm",
    "pcr/divalentMm",       "pcr/dntpMm",         "pcr/oligoNm",
    "pcr/celsius",          "productPercent",     "efficiencyPercent"};

/// How the editor and its messages name each value.
constexpr StructureOptionNames ValueNames = {
    "一价阳离子 (mM)", "Mg²⁺ (mM)",        "dNTP (mM)",       "每种寡核苷酸 (nM)", "结构温度 (°C)",
    "Tm 下限 (°C)",    "一价阳离子 (mM)",  "Mg²⁺ (mM)",       "dNTP (mM)",         "RT 引物 (nM)",
    "RT 温度 (°C)",    "一价阳离子 (mM)",  "Mg²⁺ (mM)",       "dNTP (mM)",         "每种引物 (nM)",
    "退火温度 (°C)",   "产物警告阈值 (%)", "效率警告阈值 (%)"};

/// The groups the values are shown in: a title and the first value after it.
struct ValueGroup {
  const char* title;
  // first and end bound a half-open range of value indices. The four groups cover 0 to 18 without
  // gap or overlap, so each value gets exactly one box.
  std::size_t first, end;
};
constexpr ValueGroup Groups[] = {{"结构计算条件（Primer3）", 0, 6},
                                 {"逆转录（RT）步骤", 6, 11},
                                 {"PCR 步骤", 11, 16},
                                 {"警告阈值", 16, 18}};

// All boxes start at 0. Dntps and Cations show two decimals, the rest one. The upper bound is 1e6
// for Oligo, 2000 for Cations and 100 otherwise. With keyboard tracking off, valueChanged fires
// when an edit is finished, not on each keystroke.
QDoubleSpinBox* ValueBox(StructureValueKind kind) {
  auto* box = new QDoubleSpinBox;
  box->setDecimals(kind == StructureValueKind::Dntps || kind == StructureValueKind::Cations ? 2
                                                                                            : 1);
  box->setRange(0, kind == StructureValueKind::Oligo     ? 1e6
                   : kind == StructureValueKind::Cations ? 2000
                                                         : 100);
  box->setKeyboardTracking(false);
  return box;
}

}  // namespace

StructureOptions RememberedStructureOptions() {
  StructureOptions options;
  QSettings settings;
  settings.beginGroup(SettingsGroup);
  // values holds pointers into options, so assigning through them fills options in place.
  const auto values = StructureOptionValues(options);
  for (std::size_t i = 0; i < StructureOptionCount; ++i) {
    bool ok = false;
    const double value =
        settings
            .value(QString::fromUtf8(SettingKeys[i].data(),
                                     static_cast<qsizetype>(SettingKeys[i].size())))
            .toDouble(&ok);
    // A missing key or a value that is not a finite number leaves that option at its default.
    if (ok && std::isfinite(value)) *values[i] = value;
  }
  // Options kept by hand or by another version that cannot be used give way to the defaults.
  if (!StructureOptionsProblem(options, SettingKeys).empty()) return {};
  // Only a set where every value, read or default, passes the problem check is returned.
  return options;
}

// Every value is written, defaults included, so all keys exist afterwards.
void RememberStructureOptions(const StructureOptions& options) {
  QSettings settings;
  settings.beginGroup(SettingsGroup);
  const auto values = StructureOptionValues(options);
  for (std::size_t i = 0; i < StructureOptionCount; ++i) {
    settings.setValue(
        QString::fromUtf8(SettingKeys[i].data(), static_cast<qsizetype>(SettingKeys[i].size())),
        *values[i]);
  }
}

ReactionConditionsEditor::ReactionConditionsEditor(const StructureOptions& options, QWidget* parent)
    : QWidget(parent), options_(options) {
  auto* layout = new QVBoxLayout(this);
  for (const ValueGroup& group : Groups) {
    auto* box = new QGroupBox(QString::fromUtf8(group.title));
    auto* form = new QFormLayout(box);
    for (std::size_t i = group.first; i < group.end; ++i) {
      values_[i] = ValueBox(StructureValueKinds[i]);
      values_[i]->setObjectName(
          QString::fromUtf8(SettingKeys[i].data(), static_cast<qsizetype>(SettingKeys[i].size())));
      const QString name =
          QString::fromUtf8(ValueNames[i].data(), static_cast<qsizetype>(ValueNames[i].size()));
      // The group title is prefixed because several value names repeat across groups, such as the
      // cation and dNTP entries of each step.
      values_[i]->setAccessibleName(QString::fromUtf8(group.title) + u' ' + name);
      form->addRow(name, values_[i]);
      // Each box change re-reads all boxes, so options are always judged as a whole.
      connect(values_[i], &QDoubleSpinBox::valueChanged, this,
              &ReactionConditionsEditor::ReadValues);
    }
    layout->addWidget(box);
  }
  problem_ = new QLabel;
  problem_->setObjectName("ConditionsProblem");
  problem_->setWordWrap(true);
  problem_->setStyleSheet(QStringLiteral("color: #b00000"));
  layout->addWidget(problem_);
  auto* defaults = new QPushButton(QStringLiteral("恢复默认条件"));
  defaults->setObjectName("DefaultConditions");
  defaults->setAutoDefault(true);
  // Defaults go through SetOptions, so Changed follows only when they differ from the options
  // held.
  connect(defaults, &QPushButton::clicked, this, [this] { SetOptions(StructureOptions{}); });
  layout->addWidget(defaults, 0, Qt::AlignLeft);
  layout->addStretch();
  const StructureOptions shown = options_;
  // Boxes round values to their decimals and clamp them to their range. A value changed that way
  // reads back differently, and ReadValues then takes it and emits Changed before any receiver can
  // be connected.
  SetOptions(shown);
}

void ReactionConditionsEditor::SetOptions(const StructureOptions& options) {
  const auto values = StructureOptionValues(options);
  for (std::size_t i = 0; i < StructureOptionCount; ++i) {
    // Blocking each box keeps ReadValues from judging a half-set mix of old and new values. It
    // runs once after all are set.
    const QSignalBlocker blocker(values_[i]);
    values_[i]->setValue(*values[i]);
  }
  ReadValues();
}

void ReactionConditionsEditor::ReadValues() {
  StructureOptions edited;
  const auto values = StructureOptionValues(edited);
  // edited starts from defaults, but every one of its values is overwritten from the boxes.
  for (std::size_t i = 0; i < StructureOptionCount; ++i) *values[i] = values_[i]->value();
  const std::string problem = StructureOptionsProblem(edited, ValueNames);
  problem_->setText(QString::fromStdString(problem));
  // On a problem, options_ keeps its last good value while the label shows the message. An empty
  // problem clears the label. Equal options emit nothing.
  if (!problem.empty() || edited == options_) return;
  options_ = edited;
  emit Changed(options_);
}

}  // namespace loopwright
