/*
 * Lists the reference set's microRNAs by name, narrows the list as a name is typed, and emits
 * Chosen with the picked entry's name and sequence. The constructor fills the list once from
 * ReferenceSource, keeping each sequence under SequenceRole, and its note says where the set came
 * from or why it is missing or unreadable. Pick is reached from Enter in the search box, item
 * activation or the button.
 */
#include "ui/names_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace loopwright {

namespace {

/// Where an item keeps its microRNA's sequence; its text is the name.
constexpr int SequenceRole = Qt::UserRole;

/// Whether a name holds the text typed as whole parts between hyphens: "miR-21" in
/// "hsa-miR-21-5p", but not in "hsa-miR-210-3p".
bool HoldsWholeParts(const QString& name, const QString& typed) {
  // Every occurrence is tried. In "hsa-miR-210-miR-21" the first hit of "miR-21" fails at the '0',
  // and the next search, from one index on, finds the whole part at the end.
  for (qsizetype at = name.indexOf(typed, 0, Qt::CaseInsensitive); at >= 0;
       at = name.indexOf(typed, at + 1, Qt::CaseInsensitive)) {
    const qsizetype end = at + typed.size();
    if ((at == 0 || name[at - 1] == u'-') && (end == name.size() || name[end] == u'-')) return true;
  }
  return false;
}

}  // namespace

NamesWindow::NamesWindow(ReferenceSource& references, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setObjectName("NamesWindow");
  setWindowTitle(QStringLiteral("按名称查找 microRNA — Loopwright"));
  resize(420, 480);

  auto* search_label = new QLabel(QStringLiteral("名称（如 miR-21）："));
  search_ = new QLineEdit;
  search_->setObjectName("Search");
  search_->setClearButtonEnabled(true);
  search_label->setBuddy(search_);
  names_ = new QListWidget;
  names_->setObjectName("Names");
  names_->setAccessibleName(QStringLiteral("参考集中的 microRNA"));
  note_ = new QLabel;
  note_->setObjectName("NamesNote");
  note_->setWordWrap(true);
  auto* pick = new QPushButton(QStringLiteral("填入 microRNA 序列"));
  pick->setObjectName("Pick");
  pick->setAutoDefault(true);

  auto* search_row = new QHBoxLayout;
  search_row->addWidget(search_label);
  search_row->addWidget(search_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(search_row);
  layout->addWidget(names_, 1);
  layout->addWidget(note_);
  layout->addWidget(pick, 0, Qt::AlignRight);

  // Reading the set can throw; the note then shows the error's message, and any items added before
  // the throw stay in the list.
  try {
    if (const ReferenceSet* set = references.Get()) {
      for (const ReferenceMirna& entry : set->Entries()) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.name), names_);
        item->setData(SequenceRole, QString::fromStdU16String(entry.sequence));
        item->setToolTip(QString::fromStdU16String(entry.sequence));
      }
      note_->setText(QStringLiteral("参考集：%1").arg(QString::fromStdString(references.Path())));
    } else {
      note_->setText(QStringLiteral("没有参考集：请安装参考集，或用环境变量 %1 指定文件。")
                         .arg(QString::fromUtf8(ReferenceVariable)));
    }
  } catch (const std::exception& error) {
    note_->setText(QStringLiteral("参考集无法读取：") + QString::fromUtf8(error.what()));
  }
  // Making the first row current lets Enter or the button pick an entry before anything is typed.
  if (names_->count() > 0) names_->setCurrentRow(0);

  connect(search_, &QLineEdit::textChanged, this, &NamesWindow::Filter);
  connect(search_, &QLineEdit::returnPressed, this, [this] { Pick(names_->currentItem()); });
  connect(names_, &QListWidget::itemActivated, this, &NamesWindow::Pick);
  connect(pick, &QPushButton::clicked, this, [this] { Pick(names_->currentItem()); });
}

void NamesWindow::Filter(const QString& typed) {
  const QString wanted = typed.trimmed();
  // The one picked: the first name that holds the text as whole parts, else the first that
  // holds it at all.
  QListWidgetItem* first = nullptr;
  QListWidgetItem* first_whole = nullptr;
  for (int row = 0; row < names_->count(); ++row) {
    QListWidgetItem* item = names_->item(row);
    // An empty or all-space search shows every item, since every name contains the empty string.
    const bool shown = item->text().contains(wanted, Qt::CaseInsensitive);
    item->setHidden(!shown);
    if (shown && first == nullptr) first = item;
    if (shown && first_whole == nullptr && HoldsWholeParts(item->text(), wanted))
      first_whole = item;
  }
  // When nothing matches, both are null, so no item is current and a later Pick does nothing.
  names_->setCurrentItem(first_whole != nullptr ? first_whole : first);
}

void NamesWindow::Pick(const QListWidgetItem* item) {
  // Null comes when nothing is current, and a hidden item is never emitted.
  if (item == nullptr || item->isHidden()) return;
  emit Chosen(item->text(), item->data(SequenceRole).toString());
}

}  // namespace loopwright
