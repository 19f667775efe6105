// The main window's input rules through its widgets: start-up, the microRNA filter with its
// caret placement, the length read-out, the enabled states of Design and Export, and Clear.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

namespace {

constexpr char Example[] = "UAGCUUAUCAGACUGAUGUUGA";

/// The captions of a line edit's context menu; `then` acts on the open menu.
QStringList ContextMenuCaptions(QLineEdit* box, const std::function<void(QMenu*)>& then = {}) {
  // Filled from inside the timer callback while the menu is open. It stays empty if no popup menu
  // is active when the timer fires.
  QStringList captions;
  // The zero-delay timer is queued before the event is sent because sending the event blocks
  // inside the menu's own event loop. The timer then fires in that loop, while the menu is the
  // active popup.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    // Separators give empty captions, and items with a shortcut carry it after a tab, as the
    // expected list in ChineseContextMenu shows.
    for (const QAction* action : menu->actions()) captions << action->text();
    // then runs before close(), so it can still trigger actions on the live menu.
    if (then) then(menu);
    // Closing the menu ends its event loop, which lets sendEvent return with captions filled.
    menu->close();
  });
  const QPoint inside = box->rect().center();
  // A keyboard-reason event at the box's centre, with the local point also mapped to global
  // coordinates.
  QContextMenuEvent event(QContextMenuEvent::Keyboard, inside, box->mapToGlobal(inside));
  QApplication::sendEvent(box, &event);
  return captions;
}

}  // namespace

class InputRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test function and every data row gets a fresh window, so no text, undo history or saved
  // design carries over between rows.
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
  void UndoAcrossTheFilter_data();
  void UndoAcrossTheFilter();
  void ChineseContextMenu();

 private:
  /// Runs one step of a scripted session: "type:KEYS", "paste:TEXT", "caret:N", "backspace",
  /// "design", "clear", "about", "undo" and "redo" by key, "menu:CAPTION" from the context
  /// menu.
  void Step(const QString& step);
  /// Opens the microRNA box's context menu and chooses the enabled item of that caption.
  bool ChooseFromContextMenu(const QString& caption);

  // Owns the window under test; reset in cleanup.
  std::unique_ptr<Form1> form_;
};

// Returns false when no enabled item has that caption. Step turns that into a failure naming the
// step. If several enabled items match, each is triggered.
bool InputRulesTest::ChooseFromContextMenu(const QString& caption) {
  bool chosen = false;
  ContextMenuCaptions(form_->Text1, [&](QMenu* menu) {
    for (QAction* action : menu->actions()) {
      // section('\t', 0, 0) drops the shortcut text, so a caption like "…\tCtrl+Z" compares by the
      // part before the tab, with its & mnemonic kept.
      if (action->text().section('\t', 0, 0) == caption && action->isEnabled()) {
        action->trigger();
        chosen = true;
      }
    }
  });
  return chosen;
}

void InputRulesTest::Step(const QString& step) {
  // section(':', 1) keeps everything after the first colon, later colons included. A step without
  // a colon gets an empty argument.
  const QString argument = step.section(':', 1);
  // Prefixed steps are matched with startsWith and bare steps exactly. A failing QVERIFY2 or QFAIL
  // returns only from Step, so the caller's loop goes on after the failure is recorded.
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
  else if (step == "undo")
    QTest::keyClick(form_->Text1, Qt::Key_Z, Qt::ControlModifier);
  else if (step == "redo")
    QTest::keyClick(form_->Text1, Qt::Key_Y, Qt::ControlModifier);
  else if (step.startsWith("menu:"))
    QVERIFY2(ChooseFromContextMenu(argument), qPrintable(step));
  else
    QFAIL(qPrintable("unknown step " + step));
}

// The start-up state: an empty microRNA box reading 0 nt, and the fixed 44-letter stem-loop in a
// disabled box. The result box is empty by both its own text and its document. Design and Export
// are off, Clear and Exit are on, and focus is in the microRNA box.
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
  // Keys sent to the disabled box leave its 44 letters unchanged, and the click does not move
  // focus away from the microRNA box.
  QTest::keyClicks(form_->Text2, "ACGU");
  QCOMPARE(form_->Text2->text().size(), 44);
  QCOMPARE(QApplication::focusWidget(), form_->Text1);
}

// Each row's steps are run through Step, and the text is checked after the filter. Design is on
// only from six letters. For example, "uxgzaqbgu" keeps u, g, a, g and u as "UGAGU", which is five
// letters, so Design stays off.
void InputRulesTest::Filter_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("design_enabled");

  QTest::newRow("lower case typed") << QStringList{"type:ugaggu"} << "UGAGGU" << true;
  // Each T is removed, not turned into U: T G A G G T A G T A G G becomes G A G G A G A G G, nine
  // letters.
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
  // The length label is the letter count followed by " nt", so it follows the filtered text, not
  // the keys pressed.
  QCOMPARE(form_->Label4->text(), QStringLiteral("%1 nt").arg(text.size()));
  QCOMPARE(form_->Command1->isEnabled(), design_enabled);
  // The caret ends after the last letter with nothing selected, wherever the edit was.
  QCOMPARE(form_->Text1->cursorPosition(), text.size());
  QVERIFY(!form_->Text1->hasSelectedText());
}

void InputRulesTest::NoLengthLimit() {
  // Forty thousand letters, pasted in lower case to check that case folding holds at that length
  // and that no limit cuts the text.
  const QString long_mirna = QString("ACGU").repeated(10000);
  Paste(form_->Text1, long_mirna.toLower());
  QCOMPARE(form_->Text1->text(), long_mirna);
  QCOMPARE(form_->Label4->text(), QStringLiteral("40000 nt"));
  Type(form_->Text1, "g");
  QCOMPARE(form_->Text1->text().size(), 40001);
}

// Design follows the six-letter rule. Export turns on only after Design and goes off with any edit
// after it. A dropped key such as T counts as an edit, while About does not.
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
    // Checked after every step, so a passing end state cannot hide a step that had Export on over
    // an empty result.
    Step(step);
    // Export is never on while the result box is empty.
    if (form_->Text3->GetText().empty()) QVERIFY2(!form_->Command3->isEnabled(), qPrintable(step));
  }
  QCOMPARE(form_->Command1->isEnabled(), design_enabled);
  QCOMPARE(form_->Command3->isEnabled(), export_enabled);
  // The result box and Export change together: the result is non-empty exactly when Export is
  // enabled.
  QCOMPARE(form_->Text3->GetText().empty(), !export_enabled);
}

// saved_mirna is empty for rows without a design. After a design it is Example, which Clear must
// keep.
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
  // Clear leaves the stem-loop box and its 44 nt read-out untouched.
  QCOMPARE(form_->Text2->text().size(), 44);
  QCOMPARE(form_->Label8->text(), QStringLiteral("44 nt"));
  // The saved values of the last design stay for a later export.
  const TextHolder& saved = form_->Workspace().SavedMirna;
  // The saved value is present only after a design, and it is read as a UTF-16 string.
  QCOMPARE(saved.has_value(), !saved_mirna.isEmpty());
  if (saved) QCOMPARE(QString::fromStdU16String(*saved), saved_mirna);
}

void InputRulesTest::UndoAcrossTheFilter_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QString>("text");

  // Each typed letter is its own undo step, so one undo takes off only the last G.
  QTest::newRow("typed letters") << QStringList{"type:ugag", "undo"} << "UGA";
  // The paste, filtered to GGU, is undone in one step back to UGA.
  QTest::newRow("pasted, filtered") << QStringList{"type:UGA", "paste:g-g u", "undo"} << "UGA";
  // The dropped x left no undo entry, so undo removes the A typed before it.
  QTest::newRow("dropped key is no edit") << QStringList{"type:UGA", "type:x", "undo"} << "UG";
  QTest::newRow("undo twice, redo once")
      << QStringList{"type:UGAG", "undo", "undo", "redo"} << "UGA";
  // UGAG, undo to UGA, then typing c gives UGAC. The later redo finds nothing to redo.
  QTest::newRow("a new edit drops the redo")
      << QStringList{"type:UGAG", "undo", "type:c", "redo"} << "UGAC";
  QTest::newRow("nothing before the first edit") << QStringList{"undo", "undo"} << "";
  QTest::newRow("clear undone") << QStringList{"type:UGAGGUAG", "clear", "undo"} << "UGAGGUAG";
  // The context menu's undo and redo items act as Ctrl+Z and Ctrl+Y do: UGAG, then UGA, then UG,
  // then UGA again.
  QTest::newRow("context menu") << QStringList{"type:UGAG", "menu:撤消(&U)", "menu:撤消(&U)",
                                               "menu:重做(&R)"}
                                << "UGA";
}

void InputRulesTest::UndoAcrossTheFilter() {
  QFETCH(QStringList, steps);
  QFETCH(QString, text);

  for (const QString& step : steps) Step(step);
  QCOMPARE(form_->Text1->text(), text);
  // An undone text goes through the rules of every change.
  QCOMPARE(form_->Label4->text(), QStringLiteral("%1 nt").arg(text.size()));
  // Design's state after undo or redo still follows the six-letter rule.
  QCOMPARE(form_->Command1->isEnabled(), text.size() >= 6);
  QCOMPARE(form_->Text1->cursorPosition(), text.size());
}

void InputRulesTest::ChineseContextMenu() {
  Type(form_->Text1, "UGAG");
  form_->Text1->selectAll();
  // Only captions and their order are compared, not which items are enabled. The two empty entries
  // in the expected list are separators.
  const QStringList captions = ContextMenuCaptions(form_->Text1);
  QCOMPARE(captions.join('|'),
           QStringLiteral("撤消(&U)\tCtrl+Z|重做(&R)\tCtrl+Y||剪切(&T)\tCtrl+X|"
                          "复制(&C)\tCtrl+C|粘贴(&P)\tCtrl+V|删除||全选\tCtrl+A"));
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(InputRulesTest)
#include "input_rules_test.moc"
