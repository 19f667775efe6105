// The main window's input rules through its widgets: start-up, the microRNA filter with its
// caret placement, the length read-out, the enabled states of Design and Export, and Clear.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

namespace {

constexpr char Example[] = "UAGCUUAUCAGACUGAUGUUGA";

}  // namespace

class InputRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = OpenWindow(); }
  void cleanup() { form_.reset(); }

  void StartUp();
  void Filter_data();
  void Filter();
  void NoLengthLimit();
  void ButtonStates_data();
  void ButtonStates();
  void Clear_data();
  void Clear();

 private:
  /// Runs one step of a scripted session: "type:KEYS", "paste:TEXT", "caret:N", "backspace",
  /// "design", "clear", "about".
  void Step(const QString& step);

  std::unique_ptr<Form1> form_;
};

void InputRulesTest::Step(const QString& step) {
  const QString argument = step.section(':', 1);
  if (step.startsWith("type:"))
    Type(form_->Text1, argument);
  else if (step.startsWith("paste:"))
    Paste(form_->Text1, argument);
  else if (step.startsWith("caret:"))
    form_->Text1->setCursorPosition(argument.toInt());
  else if (step == "backspace")
    QTest::keyClick(form_->Text1, Qt::Key_Backspace);
  else if (step == "design")
    Click(form_->Command1);
  else if (step == "clear")
    Click(form_->Command2);
  else if (step == "about")
    form_->about->trigger();
  else
    QFAIL(qPrintable("unknown step " + step));
}

void InputRulesTest::StartUp() {
  QCOMPARE(form_->Text1->text(), QString());
  QCOMPARE(form_->Label4->text(), QStringLiteral("0 nt"));
  QCOMPARE(form_->Text2->text(), QStringLiteral("GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGAC"));
  QVERIFY(!form_->Text2->isEnabled());
  QCOMPARE(form_->Label8->text(), QStringLiteral("44 nt"));
  QVERIFY(form_->Text3->GetText().empty());
  QVERIFY(form_->Text3->document()->isEmpty());
  QVERIFY(!form_->Command1->isEnabled());
  QVERIFY(form_->Command2->isEnabled());
  QVERIFY(!form_->Command3->isEnabled());
  QVERIFY(form_->Command4->isEnabled());
  QCOMPARE(QApplication::focusWidget(), form_->Text1);

  // The stem-loop box takes neither clicks nor keys.
  QTest::mouseClick(form_->Text2, Qt::LeftButton);
  QTest::keyClicks(form_->Text2, "ACGU");
  QCOMPARE(form_->Text2->text().size(), 44);
  QCOMPARE(QApplication::focusWidget(), form_->Text1);
}

void InputRulesTest::Filter_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("design_enabled");

  QTest::newRow("lower case typed") << QStringList{"type:ugaggu"} << "UGAGGU" << true;
  QTest::newRow("DNA letters lose every T")
      << QStringList{"paste:TGAGGTAGTAGG"} << "GAGGAGAGG" << true;
  QTest::newRow("separators and end labels")
      << QStringList{"paste:5'-UGA GGU-3'"} << "UGAGGU" << true;
  QTest::newRow("line breaks, tabs and digits")
      << QStringList{"paste:1 uga\r\nggu\t22\nAC"} << "UGAGGUAC" << true;
  QTest::newRow("other letters") << QStringList{"paste:uxgzaqbgu"} << "UGAGU" << false;
  QTest::newRow("full-width letters stay out")
      << QStringList{"paste:ＵＡＣＧｕａｃｇUA"} << "UA" << false;
  QTest::newRow("typed in the middle")
      << QStringList{"type:UGAGG", "caret:2", "type:c"} << "UGCAGG" << true;
  QTest::newRow("pasted in the middle")
      << QStringList{"type:UGA", "caret:1", "paste:c-c-c"} << "UCCCGA" << true;
  QTest::newRow("dropped key in the middle")
      << QStringList{"type:UGAGG", "caret:1", "type:t"} << "UGAGG" << false;
  QTest::newRow("deleted letter") << QStringList{"type:UGAGGU", "backspace"} << "UGAGG" << false;
}

void InputRulesTest::Filter() {
  QFETCH(QStringList, steps);
  QFETCH(QString, text);
  QFETCH(bool, design_enabled);

  for (const QString& step : steps) Step(step);
  QCOMPARE(form_->Text1->text(), text);
  QCOMPARE(form_->Label4->text(), QStringLiteral("%1 nt").arg(text.size()));
  QCOMPARE(form_->Command1->isEnabled(), design_enabled);
  // The caret ends after the last letter with nothing selected, wherever the edit was.
  QCOMPARE(form_->Text1->cursorPosition(), text.size());
  QVERIFY(!form_->Text1->hasSelectedText());
}

void InputRulesTest::NoLengthLimit() {
  const QString long_mirna = QString("ACGU").repeated(10000);
  Paste(form_->Text1, long_mirna.toLower());
  QCOMPARE(form_->Text1->text(), long_mirna);
  QCOMPARE(form_->Label4->text(), QStringLiteral("40000 nt"));
  Type(form_->Text1, "g");
  QCOMPARE(form_->Text1->text().size(), 40001);
}

void InputRulesTest::ButtonStates_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<bool>("design_enabled");
  QTest::addColumn<bool>("export_enabled");

  const QString example = QStringLiteral("type:") + Example;
  QTest::newRow("five letters") << QStringList{"type:UGAGG"} << false << false;
  QTest::newRow("sixth letter") << QStringList{"type:UGAGGU"} << true << false;
  QTest::newRow("sixth letter deleted")
      << QStringList{"type:UGAGGU", "backspace"} << false << false;
  QTest::newRow("design") << QStringList{example, "design"} << true << true;
  QTest::newRow("design twice") << QStringList{example, "design", "design"} << true << true;
  QTest::newRow("letter after design") << QStringList{example, "design", "type:a"} << true << false;
  QTest::newRow("dropped key after design")
      << QStringList{example, "design", "type:T"} << true << false;
  QTest::newRow("about after design") << QStringList{example, "design", "about"} << true << true;
  QTest::newRow("clear after design") << QStringList{example, "design", "clear"} << false << false;
  QTest::newRow("letters deleted to five after design")
      << QStringList{"type:UGAGGU", "design", "backspace"} << false << false;
}

void InputRulesTest::ButtonStates() {
  QFETCH(QStringList, steps);
  QFETCH(bool, design_enabled);
  QFETCH(bool, export_enabled);

  for (const QString& step : steps) {
    Step(step);
    // Export is never on while the result box is empty.
    if (form_->Text3->GetText().empty()) QVERIFY2(!form_->Command3->isEnabled(), qPrintable(step));
  }
  QCOMPARE(form_->Command1->isEnabled(), design_enabled);
  QCOMPARE(form_->Command3->isEnabled(), export_enabled);
  QCOMPARE(form_->Text3->GetText().empty(), !export_enabled);
}

void InputRulesTest::Clear_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QString>("saved_mirna");

  QTest::newRow("empty window") << QStringList{} << QString();
  QTest::newRow("typed") << QStringList{"type:UGAGGUAG"} << QString();
  QTest::newRow("after a design") << QStringList{QStringLiteral("type:") + Example, "design"}
                                  << QString(Example);
}

void InputRulesTest::Clear() {
  QFETCH(QStringList, steps);
  QFETCH(QString, saved_mirna);

  for (const QString& step : steps) Step(step);
  Click(form_->Command2);
  QCOMPARE(form_->Text1->text(), QString());
  QCOMPARE(form_->Label4->text(), QStringLiteral("0 nt"));
  QVERIFY(form_->Text3->GetText().empty());
  QVERIFY(form_->Text3->document()->isEmpty());
  QVERIFY(!form_->Command1->isEnabled());
  QVERIFY(!form_->Command3->isEnabled());
  QCOMPARE(form_->Text2->text().size(), 44);
  QCOMPARE(form_->Label8->text(), QStringLiteral("44 nt"));
  // The saved values of the last design stay for a later export.
  const TextHolder& saved = form_->Workspace().SavedMirna;
  QCOMPARE(saved.has_value(), !saved_mirna.isEmpty());
  if (saved) QCOMPARE(QString::fromStdU16String(*saved), saved_mirna);
}

QTEST_MAIN(InputRulesTest)
#include "input_rules_test.moc"
