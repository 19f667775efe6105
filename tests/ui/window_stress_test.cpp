// Thousands of random edits and clicks from a fixed seed, any characters and very long
// pastes among them, with the window's invariants checked after every event and every
// report compared with the engine's report for the same microRNA.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <random>

#include "core/run_time_error.h"
#include "tests/support/worked_example.h"
#include "ui/message_box.h"
#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

namespace {

RunTimeError ExportError() {
  return SpreadsheetCallRefusedError("the spreadsheet application stopped answering");
}

}  // namespace

namespace {

constexpr int Events = 10000;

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

class WindowStressTest : public QObject {
  Q_OBJECT

 private slots:
  void ThousandsOfRandomEvents();
};

void WindowStressTest::ThousandsOfRandomEvents() {
  int export_attempts = 0;
  auto form = OpenWindow([&export_attempts](const DesignWorkspace&, std::stop_token) {
    ++export_attempts;
    throw ExportError();
  });
  const MessageBoxCloser closer;
  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> action(0, 99);
  QString last;
  int designs = 0;

  for (int event = 0; event < Events; ++event) {
    const int length = static_cast<int>(form->Text1->text().size());
    const int chosen = action(random);
    bool designed = false;
    if (chosen < 25) {
      const QString keys = AnyText(random, std::uniform_int_distribution<int>(1, 4)(random));
      last = QStringLiteral("type %1 characters").arg(keys.size());
      TypeAny(form->Text1, keys);
    } else if (chosen < 40) {
      const QString text = AnyText(random, std::uniform_int_distribution<int>(1, 60)(random));
      last = QStringLiteral("paste %1 characters").arg(text.size());
      Paste(form->Text1, text);
    } else if (chosen < 41) {
      // Long enough to design slowly, or past the 16-bit limits once filtered.
      const bool beyond_limits = std::uniform_int_distribution<int>(0, 1)(random) == 1;
      const QString text =
          AnyText(random, beyond_limits ? std::uniform_int_distribution<int>(90000, 120000)(random)
                                        : std::uniform_int_distribution<int>(2000, 6000)(random));
      last = QStringLiteral("paste %1 characters").arg(text.size());
      Paste(form->Text1, text);
    } else if (chosen < 51) {
      const int caret = std::uniform_int_distribution<int>(0, length)(random);
      last = QStringLiteral("backspace at %1").arg(caret);
      form->Text1->setCursorPosition(caret);
      QTest::keyClick(form->Text1, Qt::Key_Backspace);
    } else if (chosen < 55) {
      last = QStringLiteral("select all, delete");
      QTest::keySequence(form->Text1, QKeySequence::SelectAll);
      QTest::keyClick(form->Text1, Qt::Key_Delete);
    } else if (chosen < 75) {
      last = QStringLiteral("design %1 letters").arg(length);
      designed = form->Command1->isEnabled();
      Click(form->Command1);
    } else if (chosen < 81) {
      last = QStringLiteral("clear");
      Click(form->Command2);
    } else if (chosen < 93) {
      last = QStringLiteral("export");
      const bool enabled = form->Command3->isEnabled();
      const QString report = QString::fromStdU16String(form->Text3->GetText());
      const int before = export_attempts;
      Click(form->Command3);
      QVERIFY2(export_attempts == before + (enabled ? 1 : 0), qPrintable(last));
      // A failed export leaves the design on screen and Export usable.
      QVERIFY2(QString::fromStdU16String(form->Text3->GetText()) == report, qPrintable(last));
      QVERIFY2(form->Command3->isEnabled() == enabled, qPrintable(last));
    } else if (chosen < 97) {
      last = QStringLiteral("about");
      form->about->trigger();
    } else {
      last = QStringLiteral("close about");
      if (form->AboutWindow() != nullptr) form->AboutWindow()->close();
    }

    const QString where = QStringLiteral("event %1 (%2)").arg(event).arg(last);
    const QString mirna = form->Text1->text();
    const Text report = form->Text3->GetText();
    for (const QChar c : mirna) QVERIFY2(QStringLiteral("UACG").contains(c), qPrintable(where));
    QVERIFY2(form->Command1->isEnabled() == (mirna.size() >= 6), qPrintable(where));
    QVERIFY2(!(report.empty() && form->Command3->isEnabled()), qPrintable(where));
    QVERIFY2(form->Label4->text() == QStringLiteral("%1 nt").arg(mirna.size()), qPrintable(where));
    QVERIFY2(form->Label8->text() == QStringLiteral("44 nt"), qPrintable(where));
    if (designed && form->Command3->isEnabled()) {
      ++designs;
      QVERIFY2(report == EngineReport(mirna.toStdU16String()), qPrintable(where));
    }
  }
  QVERIFY(designs > 100);
  QVERIFY(export_attempts > 10);
  // Both kinds of run-time error were met, reported, and the window went on.
  const auto reported = [&closer](const RunTimeError& error) {
    return std::any_of(
        closer.Messages().begin(), closer.Messages().end(),
        [&error](const ShownMessage& shown) { return shown.text == RunTimeErrorPrompt(error); });
  };
  QVERIFY(reported(OverflowError()));
  QVERIFY(reported(ExportError()));
}

QTEST_MAIN(WindowStressTest)
#include "window_stress_test.moc"
