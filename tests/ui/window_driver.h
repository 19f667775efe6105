#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "ui/form1.h"

// Drives the real window the way a user does: keys, clipboard pastes and mouse clicks.

namespace loopwright::test {

/// A main window set up as the program sets it up, shown and active.
std::unique_ptr<Form1> OpenWindow(ExportAction export_action = {});

void Type(QWidget* widget, const QString& keys);
/// Pastes through the clipboard and the paste shortcut, at the caret.
void Paste(QWidget* widget, const QString& text);
void Click(QWidget* button);
/// Replaces the microRNA box's text by selecting all and typing.
void Design(Form1& form, const QString& mirna);

/// The colour that a character of the result box shows, by its position counted with CR LF
/// line ends; nothing where it keeps the default colour.
std::optional<QColor> ColourAt(const ResultTextBox& box, int position);
/// The characters that the result box shows from a position counted with CR LF line ends.
QString ShownAt(const ResultTextBox& box, int position, int length);

/// The rules the main window keeps between any two events: the microRNA box holds only U,
/// A, C and G, its read-out counts them, and Design is enabled from six letters on; the
/// stem-loop box and its read-out stay as loaded; Export is enabled exactly when the result
/// box holds a report, and a report is the engine's report of the microRNA in the box; no
/// wait cursor is left behind.
class WindowInvariants {
 public:
  /// The first rule the window breaks now, or nothing.
  std::optional<QString> Broken(const Form1& form);

 private:
  /// The engine's report of the microRNA last checked, which the next check can reuse.
  QString reported_mirna_;
  Text engine_report_;
};

/// What a message box showed.
struct ShownMessage {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  /// The caption of its OK button.
  QString ok_caption;
};

/// Closes every modal message box that opens while it lives, with its OK button, and keeps
/// what each one showed.
class MessageBoxCloser {
 public:
  MessageBoxCloser();
  const std::vector<ShownMessage>& Messages() const { return messages_; }

 private:
  QTimer timer_;
  std::vector<ShownMessage> messages_;
};

}  // namespace loopwright::test
