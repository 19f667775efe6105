/*
 * Drives the real window as a user does and reads back what it shows. OpenWindow applies the
 * program's application setup and waits for an active window, while Type, Paste, Click and Design
 * send keys, clipboard pastes and clicks. CursorAt maps a position counted with CR LF line ends
 * onto a block and column, and ColourAt and ShownAt read from there. WindowInvariants checks the
 * window's rules and keeps the engine's last report to reuse it, and MessageBoxCloser polls for
 * modal message boxes, records what they show and presses OK.
 */
#include "window_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "core/run_time_error.h"
#include "design/primer_design.h"
#include "tests/support/worked_example.h"
#include "ui/application_setup.h"

namespace loopwright::test {

std::unique_ptr<Form1> OpenWindow(ExportAction export_action) {
  SetUpApplication(*qApp);
  auto form = std::make_unique<Form1>(std::move(export_action));
  form->show();
  form->activateWindow();
  // An inactive window would not receive the key events the tests send, so the run stops at once.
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
  // Without a foreground brush of its own, the character shows the default colour.
  if (!format.hasProperty(QTextFormat::ForegroundBrush)) return std::nullopt;
  return format.foreground().color();
}

QString ShownAt(const ResultTextBox& box, int position, int length) {
  QTextCursor cursor = CursorAt(box, position);
  cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, length);
  return cursor.selectedText();
}

std::optional<QString> WindowInvariants::Broken(const Form1& form) {
  const QString mirna = form.Text1->text();
  for (const QChar c : mirna) {
    if (!QStringLiteral("UACG").contains(c)) return "the microRNA box holds " + QString(c);
  }
  if (form.Label4->text() != QStringLiteral("%1 nt").arg(mirna.size())) {
    return "the read-out says " + form.Label4->text();
  }
  if (form.Command1->isEnabled() != (static_cast<std::size_t>(mirna.size()) >= MinDesignLength)) {
    return QStringLiteral("Design is %1 at %2 letters")
        .arg(form.Command1->isEnabled() ? "on" : "off")
        .arg(mirna.size());
  }
  if (form.Text2->text() != QString::fromStdU16String(DefaultStemLoop) ||
      form.Label8->text() != QStringLiteral("44 nt")) {
    return "the stem-loop box changed";
  }
  const Text& report = form.Text3->GetText();
  // Equal values mean a mismatch: an empty report with Export on, or a report with Export off.
  if (report.empty() == form.Command3->isEnabled()) {
    return QStringLiteral("Export is %1 with %2 report")
        .arg(form.Command3->isEnabled() ? "on" : "off")
        .arg(report.empty() ? "no" : "a");
  }
  if (!report.empty()) {
    // The engine runs again only when the microRNA differs from the last one checked, so repeated
    // checks of one long sequence cost a single run.
    if (mirna != reported_mirna_) {
      reported_mirna_ = mirna;
      try {
        engine_report_ = EngineReport(mirna.toStdU16String());
      } catch (const RunTimeError& error) {
        return "a report shows where the engine fails: " + QString::fromStdString(error.what());
      }
    }
    if (report != engine_report_) return "the report is not the engine's for " + mirna.left(40);
  }
  if (QApplication::overrideCursor() != nullptr) return QStringLiteral("a wait cursor is left");
  return std::nullopt;
}

MessageBoxCloser::MessageBoxCloser() {
  // Every 5 ms the timer looks for a modal message box; its timeouts still arrive while the box
  // runs its own event loop.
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
