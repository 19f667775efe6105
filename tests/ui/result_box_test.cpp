// The result box as a widget: the text as written shown one line per line, never wrapped,
// also when written piece by piece, and a report that can be selected and copied but not
// changed. What every ResultBox does is checked by result_text_box_contract_test.
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "design/report_writer.h"
#include "tests/support/worked_example.h"
#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

// QTest data columns need their types declared as metatypes; these cover the Text values and the
// lists of them in WrittenPieceByPiece's rows.
Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(std::vector<std::u16string>)

namespace {

// Four CR LF line ends, one making an empty line and one ending the text, give five blocks in the
// box, the last one empty.
const Text ThreeLines = u"miRNA序列：\r\n  5'-- UAGC --3'\r\n\r\nend\r\n";

}  // namespace

class ResultBoxTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets a fresh box, shown and active so that key and mouse events reach it.
  void init() {
    box_ = std::make_unique<ResultTextBox>();
    box_->resize(400, 200);
    box_->show();
    QVERIFY(QTest::qWaitForWindowActive(box_.get()));
  }
  void cleanup() { box_.reset(); }

  void ShowsOrdinaryLines();
  void ReportLinesNeverWrap();
  void WrittenPieceByPiece_data();
  void WrittenPieceByPiece();
  void ReadOnlyButCopyable();

 private:
  std::unique_ptr<ResultTextBox> box_;
};

void ResultBoxTest::ShowsOrdinaryLines() {
  box_->SetText(ThreeLines);
  // Each CR LF shows as a single line feed.
  QCOMPARE(box_->toPlainText(), QStringLiteral("miRNA序列：\n  5'-- UAGC --3'\n\nend\n"));
  QCOMPARE(box_->document()->blockCount(), 5);
  // GetText gives back the text as written, CR LF included, not its shown form.
  QVERIFY(box_->GetText() == ThreeLines);
}

void ResultBoxTest::ReportLinesNeverWrap() {
  // The worked report's longest lines are far wider than the box.
  box_->resize(521, 321);
  DesignWorkspace workspace;
  RenderReport(*box_, DesignPrimers(workspace, WorkedMirna));
  const QTextDocument& document = *box_->document();
  // One block per report line, plus the empty block after the final line end.
  QCOMPARE(document.blockCount(), static_cast<int>(WorkedReportLines().size()) + 1);
  // A single layout line per block means no line was wrapped, and the horizontal scroll range
  // shows that at least one line is wider than the box.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
  }
  QVERIFY(box_->horizontalScrollBar()->maximum() > 0);
}

void ResultBoxTest::WrittenPieceByPiece_data() {
  QTest::addColumn<std::vector<Text>>("writes");
  QTest::addColumn<QString>("shown");

  // A write that starts with "+" appends the rest.
  QTest::newRow("lines set longer and longer")
      << std::vector<Text>{u"ab", u"ab\r\n", u"ab\r\ncd\r\n"} << QStringLiteral("ab\ncd\n");
  QTest::newRow("lines appended") << std::vector<Text>{u"+ab", u"+\r\n", u"+cd\r\n"}
                                  << QStringLiteral("ab\ncd\n");
  QTest::newRow("line end split between sets")
      << std::vector<Text>{u"a\r", u"a\r\nb"} << QStringLiteral("a\nb");
  // A CR ending one append and an LF opening the next still make one line end, not two.
  QTest::newRow("line end split between appends")
      << std::vector<Text>{u"+a\r", u"+\nb"} << QStringLiteral("a\nb");
  // An empty set clears the box before the append.
  QTest::newRow("emptied and written again")
      << std::vector<Text>{u"abc\r\n", Text(), u"+x\r\n"} << QStringLiteral("x\n");
  QTest::newRow("shortened") << std::vector<Text>{u"abc\r\ndef", u"abc"} << QStringLiteral("abc");
}

void ResultBoxTest::WrittenPieceByPiece() {
  QFETCH(std::vector<Text>, writes);
  QFETCH(QString, shown);

  // text follows the same writes by string operations and is what GetText must return.
  Text text;
  for (const Text& write : writes) {
    if (write.starts_with(u'+')) {
      box_->Append(TextView(write).substr(1));
      text += write.substr(1);
    } else {
      box_->SetText(write);
      text = write;
    }
  }
  QCOMPARE(box_->toPlainText(), shown);
  QVERIFY(box_->GetText() == text);
  // Every character is where its position says.
  for (int position = 0; position < static_cast<int>(text.size()); ++position) {
    // Line ends are skipped; every other character is looked up by its position counted with CR
    // LF.
    const char16_t c = text[static_cast<std::size_t>(position)];
    if (c == u'\r' || c == u'\n') continue;
    QCOMPARE(ShownAt(*box_, position, 1), QString(QChar(c)));
  }
}

void ResultBoxTest::ReadOnlyButCopyable() {
  box_->SetText(ThreeLines);
  box_->setFocus();
  // Typing, Delete, Backspace and Return must leave both the text and its shown form unchanged.
  QTest::keyClicks(box_.get(), "xyz");
  QTest::keyClick(box_.get(), Qt::Key_Delete);
  QTest::keyClick(box_.get(), Qt::Key_Backspace);
  QTest::keyClick(box_.get(), Qt::Key_Return);
  QVERIFY(box_->GetText() == ThreeLines);
  QCOMPARE(box_->toPlainText(), QStringLiteral("miRNA序列：\n  5'-- UAGC --3'\n\nend\n"));

  // Keyboard: from the start of line 2, select the line and copy it.
  box_->SetSelStart(10);
  QTest::keyClick(box_.get(), Qt::Key_End, Qt::ShiftModifier);
  QTest::keySequence(box_.get(), QKeySequence::Copy);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("  5'-- UAGC --3'"));

  // Mouse: drag across the first line's text.
  const QRect first_line = box_->cursorRect(QTextCursor(box_->document()));
  QTextCursor line_end(box_->document());
  line_end.movePosition(QTextCursor::EndOfBlock);
  const QPoint from = first_line.center();
  const QPoint to = box_->cursorRect(line_end).center();
  QTest::mousePress(box_->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(box_->viewport(), to);
  QTest::mouseRelease(box_->viewport(), Qt::LeftButton, {}, to);
  QTest::keySequence(box_.get(), QKeySequence::Copy);
  // Only the line's characters are copied, without a line end.
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("miRNA序列："));
}

QTEST_MAIN(ResultBoxTest)
#include "result_box_test.moc"
