#pragma once

#include <QLabel>
#include <QString>
#include <QTimer>

namespace loopwright {

/// A note shown as a tooltip at a control, for a while: it tells what an edit did without a
/// modal box and without moving any control. It stays until its time is up or another note
/// (an empty one hides it) replaces it; unlike a tooltip, a key press does not close it.
class InputNote final : public QLabel {
  Q_OBJECT

 public:
  /// The note belongs to the control's window and shows just below the control.
  explicit InputNote(QWidget* control);

  /// Shows the note below the control, or hides it when the note is empty; the control's
  /// tooltip repeats it while it applies.
  void Show(const QString& note);

 private:
  QWidget* control_;
  QTimer hide_timer_;
};

}  // namespace loopwright
