// Random sessions of edits and clicks, as a hurried user makes them, from fixed seeds: any
// characters typed and pasted, very long pastes among them, undo and redo, designs that
// succeed and designs past the 16-bit limits, exports that succeed and fail. The window's
// invariants are checked after every event.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <random>

#include "core/run_time_error.h"
#include "ui/message_box.h"
#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

namespace {

RunTimeError ExportError() {
  return SpreadsheetCallRefusedError("the spreadsheet application stopped answering");
}

/// Any UTF-16 text: the accepted letters in both cases, DNA letters, blanks and line ends,
/// controls, Latin and full-width letters, Chinese, surrogate pairs and lone surrogates.
QString AnyText(std::mt19937& random, int length) {
  static const char16_t Kinds[][2] = {{u'A', u'Z'},     {u'a', u'z'},    {u' ', u'~'},
                                      {0x01, 0x1F},     {0xA0, 0x24F},   {0xFF01, 0xFF5E},
                                      {0x4E00, 0x9FFF}, {0xD800, 0xDFFF}};
  static const QString Letters = QStringLiteral("UACGuacgTt");
  std::uniform_int_distribution<int> kind(0, 2 * static_cast<int>(std::size(Kinds)) - 1);
  QString text;
  text.reserve(length);
  while (text.size() < length) {
    const int k = kind(random);
    if (k >= static_cast<int>(std::size(Kinds))) {  // half the characters are letters
      text += Letters[std::uniform_int_distribution<int>(0, 9)(random)];
    } else if (k == 7 && std::uniform_int_distribution<int>(0, 1)(random) == 0) {
      text += QChar(0xD83E);  // a surrogate pair: an emoji
      text += QChar(0xDDEC);
    } else {
      text += QChar(std::uniform_int_distribution<int>(Kinds[k][0], Kinds[k][1])(random));
    }
  }
  return text;
}

/// Types each character as a key press that carries it as text, whatever it is.
void TypeAny(QWidget* widget, const QString& keys) {
  for (const QChar c : keys) {
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

}  // namespace

class RandomSessionTest : public QObject {
  Q_OBJECT

 private slots:
  void Session_data();
  void Session();
};

void RandomSessionTest::Session_data() {
  QTest::addColumn<unsigned>("seed");
  QTest::addColumn<int>("events");
  QTest::newRow("a thousand events") << 1u << 1000;
  QTest::newRow("ten thousand events") << 20261212u << 10000;
}

void RandomSessionTest::Session() {
  QFETCH(unsigned, seed);
  QFETCH(int, events);

  // Every other export fails.
  int export_attempts = 0;
  auto form =
      OpenWindow([&export_attempts](const DesignWorkspace&, const std::string&, std::stop_token) {
        if (++export_attempts % 2 == 0) throw ExportError();
      });
  const MessageBoxCloser closer;
  WindowInvariants invariants;
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> action(0, 99);
  QString last;
  int designs = 0;

  for (int event = 0; event < events; ++event) {
    const int length = static_cast<int>(form->Text1->text().size());
    const int chosen = action(random);
    bool entered = false;
    if (chosen < 22) {
      const QString keys = AnyText(random, std::uniform_int_distribution<int>(1, 4)(random));
      last = QStringLiteral("type %1 characters").arg(keys.size());
      TypeAny(form->Text1, keys);
      entered = true;
    } else if (chosen < 36) {
      const QString text = AnyText(random, std::uniform_int_distribution<int>(1, 60)(random));
      last = QStringLiteral("paste %1 characters").arg(text.size());
      Paste(form->Text1, text);
      entered = true;
    } else if (chosen < 37) {
      // Long enough to design slowly, or past the 16-bit limits once filtered.
      const bool beyond_limits = std::uniform_int_distribution<int>(0, 1)(random) == 1;
      const QString text =
          AnyText(random, beyond_limits ? std::uniform_int_distribution<int>(90000, 120000)(random)
                                        : std::uniform_int_distribution<int>(2000, 6000)(random));
      last = QStringLiteral("paste %1 characters").arg(text.size());
      Paste(form->Text1, text);
      entered = true;
    } else if (chosen < 45) {
      const int caret = std::uniform_int_distribution<int>(0, length)(random);
      last = QStringLiteral("backspace at %1").arg(caret);
      form->Text1->setCursorPosition(caret);
      QTest::keyClick(form->Text1, Qt::Key_Backspace);
    } else if (chosen < 49) {
      last = QStringLiteral("select all, delete");
      QTest::keySequence(form->Text1, QKeySequence::SelectAll);
      QTest::keyClick(form->Text1, Qt::Key_Delete);
    } else if (chosen < 53) {
      const bool undo = std::uniform_int_distribution<int>(0, 2)(random) > 0;
      last = undo ? QStringLiteral("undo") : QStringLiteral("redo");
      const QString before = form->Text1->text();
      QTest::keyClick(form->Text1, undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
      // With nothing to undo or redo, nothing changes, the caret neither.
      entered = form->Text1->text() != before;
    } else if (chosen < 73) {
      last = QStringLiteral("design %1 letters").arg(length);
      if (form->Command1->isEnabled()) ++designs;
      Click(form->Command1);
    } else if (chosen < 79) {
      last = QStringLiteral("clear");
      Click(form->Command2);
    } else if (chosen < 92) {
      last = QStringLiteral("export");
      const bool enabled = form->Command3->isEnabled();
      const Text report = form->Text3->GetText();
      const int before = export_attempts;
      Click(form->Command3);
      QVERIFY2(export_attempts == before + (enabled ? 1 : 0), qPrintable(last));
      // An export, failed or not, leaves the design on screen and Export usable.
      QVERIFY2(form->Text3->GetText() == report, qPrintable(last));
      QVERIFY2(form->Command3->isEnabled() == enabled, qPrintable(last));
    } else if (chosen < 96) {
      last = QStringLiteral("about");
      form->about->trigger();
    } else {
      last = QStringLiteral("close about");
      if (form->AboutWindow() != nullptr) form->AboutWindow()->close();
    }

    const QString where = QStringLiteral("event %1 (%2): ").arg(event).arg(last);
    if (const std::optional<QString> broken = invariants.Broken(*form)) {
      QFAIL(qPrintable(where + *broken));
    }
    if (entered) {
      // Whatever the edit, the caret ends after the last letter with nothing selected.
      QVERIFY2(form->Text1->cursorPosition() == form->Text1->text().size(), qPrintable(where));
      QVERIFY2(!form->Text1->hasSelectedText(), qPrintable(where));
    }
  }
  // The session got as far as designs and exports, and met both kinds of run-time error,
  // which were reported while the window went on.
  QVERIFY(designs > events / 100);
  QVERIFY(export_attempts > events / 200);
  const auto reported = [&closer](const RunTimeError& error) {
    return std::any_of(
        closer.Messages().begin(), closer.Messages().end(),
        [&error](const ShownMessage& shown) { return shown.text == RunTimeErrorPrompt(error); });
  };
  QVERIFY(reported(OverflowError()));
  QVERIFY(reported(ExportError()));
}

QTEST_MAIN(RandomSessionTest)
#include "random_session_test.moc"
