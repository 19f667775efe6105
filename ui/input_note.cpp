/*
 * Shows a short-lived label styled as a tooltip just under one control, and hides it after
 * NoteTime through a single-shot timer that each new note restarts.
 */
#include "ui/input_note.h"

#include <chrono>

namespace loopwright {

namespace {

/// How long a note shows: long enough to read two lines.
constexpr std::chrono::seconds NoteTime{10};

}  // namespace

// Parented to the control's top-level window with the ToolTip flag so it floats above the other
// widgets, and WA_ShowWithoutActivating keeps focus in the control being edited.
InputNote::InputNote(QWidget* control) : QLabel(control->window(), Qt::ToolTip), control_(control) {
  setObjectName("InputNote");
  setTextFormat(Qt::PlainText);
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setMargin(3);
  setAttribute(Qt::WA_ShowWithoutActivating);
  hide_timer_.setSingleShot(true);
  hide_timer_.setInterval(NoteTime);
  connect(&hide_timer_, &QTimer::timeout, this, &QWidget::hide);
}

void InputNote::Show(const QString& note) {
  control_->setToolTip(note);
  if (note.isEmpty()) {
    hide_timer_.stop();
    hide();
    return;
  }
  setText(note);
  adjustSize();
  move(control_->mapToGlobal(QPoint(0, control_->height())));
  show();
  hide_timer_.start();
}

}  // namespace loopwright
