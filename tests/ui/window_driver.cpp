#include "window_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "ui/application_setup.h"

namespace loopwright::test {

std::unique_ptr<Form1> OpenWindow(ExportAction export_action) {
  SetUpApplication(*qApp);
  auto form = std::make_unique<Form1>(std::move(export_action));
  form->show();
  form->activateWindow();
  if (!QTest::qWaitForWindowActive(form.get())) qFatal("the main window did not become active");
  return form;
}

void Type(QWidget* widget, const QString& keys) { QTest::keyClicks(widget, keys); }

void Paste(QWidget* widget, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  QTest::keySequence(widget, QKeySequence::Paste);
}

void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

void Design(Form1& form, const QString& mirna) {
  QTest::keySequence(form.Text1, QKeySequence::SelectAll);
  Type(form.Text1, mirna);
  Click(form.Command1);
}

QTextCursor CursorAt(const ResultTextBox& box, int position) {
  // Finds the character by its line and column, counting the line ends of the text as
  // written, and not through the box's own position mapping.
  const Text text = box.GetText();
  int line = 0;
  int line_start = 0;
  for (int i = 0; i + 1 < position; ++i) {
    if (text[static_cast<std::size_t>(i)] == u'\r' &&
        text[static_cast<std::size_t>(i) + 1] == u'\n') {
      ++line;
      line_start = i + 2;
    }
  }
  QTextCursor cursor(box.document()->findBlockByNumber(line));
  cursor.setPosition(cursor.position() + position - line_start);
  return cursor;
}

std::optional<QColor> ColourAt(const ResultTextBox& box, int position) {
  QTextCursor cursor = CursorAt(box, position);
  // A cursor reports the format of the character before it.
  cursor.movePosition(QTextCursor::NextCharacter);
  const QTextCharFormat format = cursor.charFormat();
  if (!format.hasProperty(QTextFormat::ForegroundBrush)) return std::nullopt;
  return format.foreground().color();
}

QString ShownAt(const ResultTextBox& box, int position, int length) {
  QTextCursor cursor = CursorAt(box, position);
  cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, length);
  return cursor.selectedText();
}

MessageBoxCloser::MessageBoxCloser() {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    messages_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                         box->button(QMessageBox::Ok)->text()});
    box->button(QMessageBox::Ok)->click();
  });
  timer_.start();
}

}  // namespace loopwright::test
