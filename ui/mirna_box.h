#pragma once

#include <QLineEdit>
#include <QStringList>

namespace loopwright {

/// The microRNA box: a line edit whose undo and redo (Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z, and
/// the context menu) step through the texts the box has settled on, and whose paste (the
/// shortcut and the context menu) leaves FASTA header lines out. A line edit's own
/// history is lost whenever its text is written, as the filter writes it on every change.
class MirnaBox final : public QLineEdit {
  Q_OBJECT

 public:
  explicit MirnaBox(QWidget* parent = nullptr);

  /// Takes the text now shown as the newest step of the history, after any redo steps are
  /// dropped; the current step again is no new step.
  void RecordText();
  /// Shows the step before the current one; the box's change handlers run as for any edit.
  void Undo();
  /// Shows the step after the current one.
  void Redo();
  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ + 1 < history_.size(); }
  /// Pastes the clipboard's text at the caret, FASTA header lines left out
  /// (LeaveOutHeaders).
  void PasteSequence();

 signals:
  /// Raised when a paste leaves header lines out, once its text is in, with what the user
  /// should know of them (HeadersNote).
  void HeadersLeftOut(const QString& note);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QStringList history_{QString()};
  qsizetype current_ = 0;
};

}  // namespace loopwright
