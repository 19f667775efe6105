#include "ui/mirna_box.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <limits>
#include <memory>

#include "design/input_notes.h"
#include "ui/qt_text.h"

namespace loopwright {

namespace {

/// Steps kept: enough to undo a session's edits, few enough that very long pastes do not
/// pile up.
constexpr qsizetype MaxSteps = 100;

/// Whether a context menu item is the line edit's own one of that caption: the standard
/// menu names its items by their translated captions only.
bool IsStandardItem(const QAction* action, const char* caption) {
  return action->text().section(u'\t', 0, 0) == QCoreApplication::translate("QLineEdit", caption);
}

}  // namespace

MirnaBox::MirnaBox(QWidget* parent) : QLineEdit(parent) {
  // Sequences of any length are accepted; QLineEdit would cut them at 32767 characters.
  setMaxLength(std::numeric_limits<int>::max());
}

void MirnaBox::RecordText() {
  if (text() == history_[current_]) return;
  history_.resize(current_ + 1);
  history_.append(text());
  if (history_.size() > MaxSteps) history_.removeFirst();
  current_ = history_.size() - 1;
}

void MirnaBox::Undo() {
  if (!CanUndo()) return;
  setText(history_[--current_]);
}

void MirnaBox::Redo() {
  if (!CanRedo()) return;
  setText(history_[++current_]);
}

void MirnaBox::PasteSequence() {
  const PastedSequence pasted =
      LeaveOutHeaders(QGuiApplication::clipboard()->text().toStdU16String());
  if (pasted.headers.empty()) {
    paste();
    return;
  }
  insert(ToQString(pasted.text));
  emit HeadersLeftOut(ToQString(HeadersNote(pasted.headers)));
}

void MirnaBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    PasteSequence();
  } else if (event->matches(QKeySequence::Undo)) {
    Undo();
  } else if (event->matches(QKeySequence::Redo) ||
             event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
    Redo();
  } else {
    QLineEdit::keyPressEvent(event);
  }
}

void MirnaBox::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu(createStandardContextMenu());
  for (QAction* action : menu->actions()) {
    if (IsStandardItem(action, "&Paste")) {
      action->disconnect(this);
      connect(action, &QAction::triggered, this, &MirnaBox::PasteSequence);
      continue;
    }
    const bool undo = IsStandardItem(action, "&Undo");
    if (!undo && !IsStandardItem(action, "&Redo")) continue;
    action->disconnect(this);
    action->setEnabled(undo ? CanUndo() : CanRedo());
    connect(action, &QAction::triggered, this, undo ? &MirnaBox::Undo : &MirnaBox::Redo);
  }
  menu->exec(event->globalPos());
}

}  // namespace loopwright
