// Random sessions of edits and clicks, as a hurried user makes them, with the window's
// invariants checked after every step.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <random>

#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

namespace {

/// Letters that survive the filter, in both cases, and characters that do not; keys are
/// typed, and all of them, the non-ASCII ones too, are pasted.
const QString Keys = QStringLiteral("UACGuacgTtXx5' -");
const QString Pasted = Keys + QStringLiteral("\u00e9\uff35\n");

QString RandomText(std::mt19937& random, const QString& characters, int max_length) {
  std::uniform_int_distribution<int> length(0, max_length);
  std::uniform_int_distribution<int> key(0, static_cast<int>(characters.size()) - 1);
  QString text;
  for (int i = length(random); i > 0; --i) text += characters[key(random)];
  return text;
}

}  // namespace

class RandomSessionTest : public QObject {
  Q_OBJECT

 private slots:
  void Invariants_data();
  void Invariants();
};

void RandomSessionTest::Invariants_data() {
  QTest::addColumn<unsigned>("seed");
  for (unsigned seed = 1; seed <= 6; ++seed) QTest::addRow("seed %u", seed) << seed;
}

void RandomSessionTest::Invariants() {
  QFETCH(unsigned, seed);

  int exports = 0;
  auto form = OpenWindow([&exports](const DesignWorkspace&, std::stop_token) { ++exports; });
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> action(0, 9);
  QString log;
  int steps_with_report = 0;

  for (int step = 0; step < 150; ++step) {
    const int length = static_cast<int>(form->Text1->text().size());
    bool entered = false;
    switch (action(random)) {
      case 0:
      case 1: {
        const QString keys = RandomText(random, Keys, 4);
        log += " type[" + keys + "]";
        Type(form->Text1, keys);
        entered = !keys.isEmpty();
        break;
      }
      case 2: {
        const QString text = RandomText(random, Pasted, 30);
        log += " paste[" + text + "]";
        Paste(form->Text1, text);
        entered = !text.isEmpty();
        break;
      }
      case 3: {
        const int caret = std::uniform_int_distribution<int>(0, length)(random);
        log += QStringLiteral(" caret%1+backspace").arg(caret);
        form->Text1->setCursorPosition(caret);
        QTest::keyClick(form->Text1, Qt::Key_Backspace);
        break;
      }
      case 4:
      case 5:
        log += " design";
        Click(form->Command1);
        break;
      case 6:
        log += " clear";
        Click(form->Command2);
        break;
      case 7: {
        log += " export";
        const bool enabled = form->Command3->isEnabled();
        const int before = exports;
        Click(form->Command3);
        QVERIFY2(exports == before + (enabled ? 1 : 0), log.right(300).toUtf8());
        break;
      }
      case 8:
        log += " about";
        form->about->trigger();
        break;
      default:
        log += " select-all+delete";
        QTest::keySequence(form->Text1, QKeySequence::SelectAll);
        QTest::keyClick(form->Text1, Qt::Key_Delete);
        break;
    }

    const QString mirna = form->Text1->text();
    const QString report = QString::fromStdU16String(form->Text3->GetText());
    const QByteArray where = log.right(300).toUtf8();
    for (const QChar c : mirna) QVERIFY2(QStringLiteral("UACG").contains(c), where);
    if (entered) {
      QVERIFY2(form->Text1->cursorPosition() == mirna.size(), where);
      QVERIFY2(!form->Text1->hasSelectedText(), where);
    }
    QVERIFY2(form->Label4->text() == QStringLiteral("%1 nt").arg(mirna.size()), where);
    QVERIFY2(form->Command1->isEnabled() == (mirna.size() >= 6), where);
    // The report on screen, if any, is the design of the microRNA in the box.
    QVERIFY2(report.isEmpty() || report.contains("  5'-- " + mirna + " --3'\r\n"), where);
    QVERIFY2(report.isEmpty() == !form->Command3->isEnabled(), where);
    QVERIFY2(form->Text2->text().size() == 44 && form->Label8->text() == "44 nt", where);
    if (!report.isEmpty()) ++steps_with_report;
  }
  // The session got as far as designs.
  QVERIFY(steps_with_report > 0);
}

QTEST_MAIN(RandomSessionTest)
#include "random_session_test.moc"
