// The main window's input that never silently misleads and its reading aids: the notes on
// what a paste or a keystroke drops, a pasted FASTA record designed by its sequence, why
// Design is off, the report's white page under a dark palette, every control named for
// assistive technology, and Enter on a focused button.
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include "tests/support/worked_example.h"
#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

namespace {

// The worked microRNA, pasted and also expected back, so a row can compare the box's text with it
// directly.
const QString Example = QString::fromStdU16String(WorkedMirna);
const QString ExampleHeader = QStringLiteral(">hsa-miR-21-5p MIMAT0000076 Homo sapiens miR-21-5p");

/// The note shown at the microRNA box; empty while none shows.
QString ShownNote(const Form1& form) {
  // A missing or hidden label counts as no note, so text left in a hidden label is never read as
  // shown.
  const auto* note = form.findChild<QLabel*>("InputNote");
  return note != nullptr && note->isVisible() ? note->text() : QString();
}

}  // namespace

class ReadableInputTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test function and every data row, so no text, note or report carries from
  // one row into the next.
  void init() { form_ = OpenWindow(); }
  void cleanup() { form_.reset(); }

  void Notes_data();
  void Notes();
  void PastedRecordIsDesigned();
  void DesignSaysWhyItIsOff();
  void ReportPageStaysWhiteUnderADarkPalette();
  void EveryControlHasAnAccessibleName();
  void EnterPressesTheFocusedButton_data();
  void EnterPressesTheFocusedButton();

 private:
  std::unique_ptr<Form1> form_;
};

void ReadableInputTest::Notes_data() {
  QTest::addColumn<QString>("typed");  // typed into the box before the paste
  QTest::addColumn<QString>("pasted");
  // The text the box must hold afterwards, and the note expected both at the box and as its
  // tooltip; empty means none shows.
  QTest::addColumn<QString>("kept");
  QTest::addColumn<QString>("note");

  // The count follows from the first row: TAGCTTATCAGACTGATGTTGA has 8 T among its 22 letters, and
  // dropping them leaves the 14 letters AGCACAGACGAGGA.
  const QString dna_note = QStringLiteral("已删除 8 个 T（DNA 字母）；microRNA 请用 RNA 字母 U");
  QTest::newRow("DNA letters: T dropped as before, and said") << ""
                                                              << "TAGCTTATCAGACTGATGTTGA"
                                                              << "AGCACAGACGAGGA" << dna_note;
  // With CR LF line ends, the header line and both line ends go and only the sequence stays.
  QTest::newRow("a FASTA record: its header left out")
      << "" << ExampleHeader + "\r\n" + Example + "\r\n"
      << Example << QStringLiteral("已略去 FASTA 标题行：") + ExampleHeader;
  // The DNA sequence split over two lines joins into one; the header note comes first and the T
  // note follows after a line feed.
  QTest::newRow("a FASTA record in DNA letters, over two lines")
      << "" << ExampleHeader + "\nTAGCTTATCAGA\nCTGATGTTGA\n"
      << "AGCACAGACGAGGA"
      << QStringLiteral("已略去 FASTA 标题行：") + ExampleHeader + "\n" + dna_note;
  // The second record is dropped whole; the note counts both header lines and names the first
  // record's header.
  QTest::newRow("two records: the first one's sequence only")
      << "" << ExampleHeader + "\n" + Example + "\n>hsa-let-7a-5p\nUGAGGUAGUAGGUUGUAUAGUU\n"
      << Example
      << QStringLiteral("已略去 2 行 FASTA 标题，只粘贴了第一条记录（%1）的序列")
             .arg(ExampleHeader);
  QTest::newRow("a record pasted after letters typed")
      << "UAG" << ExampleHeader + "\n" + Example << "UAG" + Example
      << QStringLiteral("已略去 FASTA 标题行：") + ExampleHeader;
  // N, N and X make 3 dropped letters, while the note lists each distinct letter once, in order of
  // first appearance; UAGNNCUXU keeps UAGCUU.
  QTest::newRow("other letters") << ""
                                 << "UAGNNCUXU"
                                 << "UAGCUU"
                                 << QStringLiteral(
                                        "已删除 3 个其他字母（N、X）；只保留 U、A、C、G");
  // All six full-width characters are dropped, and the note lists four, in order of first
  // appearance, since Ｕ occurs twice.
  QTest::newRow("full-width letters are letters too")
      << "" << QStringLiteral("ＵＡＧＣＵＵ") << ""
      << QStringLiteral("已删除 6 个其他字母（Ｕ、Ａ、Ｇ、Ｃ）；只保留 U、A、C、G");
  // Blanks, dashes, quotes, digits and line ends are dropped without a note, the 5 and 3 of the
  // end marks among them.
  QTest::newRow("end marks, blanks and digits: nothing to say") << ""
                                                                << "5'-UGA GGU-3'\n1"
                                                                << "UGAGGU"
                                                                << "";
  // An empty paste selects the keystroke path in Notes: a paste of three T makes a note first,
  // then a typed lowercase t must replace it with a note of one T, the box unchanged.
  QTest::newRow("a T typed after a note: the new note only")
      << "UAGCUUAUCAGACUGAUGUUGA"
      << ""
      << "UAGCUUAUCAGACUGAUGUUGA"
      << QStringLiteral("已删除 1 个 T（DNA 字母）；microRNA 请用 RNA 字母 U");
}

void ReadableInputTest::Notes() {
  QFETCH(QString, typed);
  QFETCH(QString, pasted);
  QFETCH(QString, kept);
  QFETCH(QString, note);

  Type(form_->Text1, typed);
  // A note is made to show first, so the checks below prove that a keystroke's note replaces an
  // older one.
  if (pasted.isEmpty()) {
    Paste(form_->Text1, QStringLiteral("TTT"));
    QVERIFY(!ShownNote(*form_).isEmpty());
    Type(form_->Text1, QStringLiteral("t"));
  } else {
    Paste(form_->Text1, pasted);
  }
  QCOMPARE(form_->Text1->text(), kept);
  QCOMPARE(ShownNote(*form_), note);
  // The tooltip carries the same text, empty included, so the note can also be read on hover.
  QCOMPARE(form_->Text1->toolTip(), note);
  // A note floats over the window: no control moves.
  QCOMPARE(form_->Text1->geometry(), QRect(56, 40, 521, 25));
  // The next edit that drops nothing takes the note away.
  Type(form_->Text1, QStringLiteral("A"));
  // A kept letter drops nothing and so clears the row's note.
  QCOMPARE(ShownNote(*form_), QString());
}

void ReadableInputTest::PastedRecordIsDesigned() {
  Paste(form_->Text1, ExampleHeader + "\n" + Example + "\n");
  Click(form_->Command1);
  QCOMPARE(form_->Text3->GetText(), WorkedReport());
}

// The hint shows at no letters and at five; the sixth letter enables Design and clears it, and
// Clear brings it back with the emptied box.
void ReadableInputTest::DesignSaysWhyItIsOff() {
  const QString hint = QStringLiteral("至少需要 6 个碱基");
  QCOMPARE(form_->Command1->toolTip(), hint);
  Type(form_->Text1, QStringLiteral("UAGCU"));
  QVERIFY(!form_->Command1->isEnabled());
  QCOMPARE(form_->Command1->toolTip(), hint);
  Type(form_->Text1, QStringLiteral("U"));
  QVERIFY(form_->Command1->isEnabled());
  QCOMPARE(form_->Command1->toolTip(), QString());
  Click(form_->Command2);
  QCOMPARE(form_->Command1->toolTip(), hint);
}

void ReadableInputTest::ReportPageStaysWhiteUnderADarkPalette() {
  // The palette and the style's name are kept so that the end of the test can restore them for the
  // tests that follow.
  const QPalette light = QApplication::palette();
  // Setting a style deletes the one before.
  const QString style = QApplication::style()->name();
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // The dark palette starts from Fusion's standard palette, with only the window and base colours
  // and their text colours changed.
  QPalette dark = QApplication::style()->standardPalette();
  dark.setColor(QPalette::Window, QColor(53, 53, 53));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(35, 35, 35));
  dark.setColor(QPalette::Text, Qt::white);
  QApplication::setPalette(dark);
  // Both orders: a window open when the palette changes, and one opened under it.
  std::unique_ptr<Form1> opened_under_it = OpenWindow();
  for (Form1* form : {form_.get(), opened_under_it.get()}) {
    loopwright::test::Design(*form, Example);
    QWidget* page = form->Text3->viewport();
    const QImage shot = page->grab().toImage();
    QCOMPARE(QColor(shot.pixel(shot.width() - 3, shot.height() - 3)), QColor(Qt::white));
    QCOMPARE(page->palette().color(QPalette::Base), QColor(Qt::white));
    // The report's own text colour is black on the white page; the span check after it unpacks the
    // first worked span's colour with red in the low byte, green next and blue third, so 0x0000FF
    // reads as pure red.
    QCOMPARE(form->Text3->palette().color(QPalette::Text), QColor(Qt::black));
    // The colours of the report are still its own.
    QCOMPARE(ColourAt(*form->Text3, static_cast<int>(WorkedSpans().front().span.start)),
             QColor(static_cast<int>(WorkedSpans().front().span.colour & 0xFF),
                    static_cast<int>(WorkedSpans().front().span.colour >> 8 & 0xFF),
                    static_cast<int>(WorkedSpans().front().span.colour >> 16 & 0xFF)));
  }
  QApplication::setPalette(light);
  QApplication::setStyle(style);
}

// Every direct child of the central widget must give assistive technology a non-empty name, and a
// failure names the control by its object name.
void ReadableInputTest::EveryControlHasAnAccessibleName() {
  for (QWidget* control :
       form_->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY2(accessible != nullptr, qPrintable(control->objectName()));
    QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
  }
  // The boxes are named by their title labels.
  QCOMPARE(QAccessible::queryAccessibleInterface(form_->Text1)->text(QAccessible::Name),
           form_->Label1->text());
  QCOMPARE(QAccessible::queryAccessibleInterface(form_->Text2)->text(QAccessible::Name),
           form_->Label5->text());
  for (QAction* item : form_->menuBar()->actions()) QVERIFY(!item->text().isEmpty());
}

void ReadableInputTest::EnterPressesTheFocusedButton_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Return") << int(Qt::Key_Return);
  QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
}

void ReadableInputTest::EnterPressesTheFocusedButton() {
  QFETCH(int, key);
  // Keypad Enter arrives with the keypad flag, as a keyboard sends it; only Control, added at the
  // end, counts as a held modifier here.
  const Qt::KeyboardModifiers modifiers =
      key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
  Type(form_->Text1, Example);
  form_->Command1->setFocus();
  QTest::keyClick(form_->Command1, static_cast<Qt::Key>(key), modifiers);
  QCOMPARE(form_->Text3->GetText(), WorkedReport());
  form_->Command2->setFocus();
  QTest::keyClick(form_->Command2, static_cast<Qt::Key>(key), modifiers);
  QCOMPARE(form_->Text1->text(), QString());
  QVERIFY(form_->Text3->GetText().empty());
  // A button with a modifier held is not pressed.
  Type(form_->Text1, Example);
  form_->Command1->setFocus();
  // The report was emptied by Clear just before, so an empty report here shows that Enter with
  // Control pressed nothing.
  QTest::keyClick(form_->Command1, static_cast<Qt::Key>(key), modifiers | Qt::ControlModifier);
  QVERIFY(form_->Text3->GetText().empty());
}

QTEST_MAIN(ReadableInputTest)
#include "readable_input_test.moc"
