// The result box as the Design command drives it: positions counted with CR LF line ends,
// colours on exactly the selected characters, replacement clearing the colours, the
// synchronous change notification, and a report that can be selected and copied but not
// changed.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextCursor>

#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(std::vector<std::u16string>)

namespace {

const Text ThreeLines = u"miRNA序列：\r\n  5'-- UAGC --3'\r\n\r\nend\r\n";

}  // namespace

class ResultBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    box_ = std::make_unique<ResultTextBox>();
    box_->resize(400, 200);
    box_->show();
    QVERIFY(QTest::qWaitForWindowActive(box_.get()));
  }
  void cleanup() { box_.reset(); }

  void ShowsOrdinaryLines();
  void Selection_data();
  void Selection();
  void ColoursExactlyTheSelection_data();
  void ColoursExactlyTheSelection();
  void ReplacingClearsColours_data();
  void ReplacingClearsColours();
  void WrittenPieceByPiece_data();
  void WrittenPieceByPiece();
  void ChangeNotification();
  void ReadOnlyButCopyable();

 private:
  std::unique_ptr<ResultTextBox> box_;
};

void ResultBoxTest::ShowsOrdinaryLines() {
  box_->SetText(ThreeLines);
  QCOMPARE(box_->toPlainText(), QStringLiteral("miRNA序列：\n  5'-- UAGC --3'\n\nend\n"));
  QCOMPARE(box_->document()->blockCount(), 5);
  QVERIFY(box_->GetText() == ThreeLines);
}

void ResultBoxTest::Selection_data() {
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("length");
  QTest::addColumn<QString>("selected");

  QTest::newRow("first line") << 0 << 8 << QStringLiteral("miRNA序列：");
  QTest::newRow("after one line end") << 17 << 4 << QStringLiteral("UAGC");
  QTest::newRow("across a line end") << 7 << 4 << QStringLiteral("：\u2029 ");
  QTest::newRow("past the end is cut") << 30 << 50 << QStringLiteral("end\u2029");
  QTest::newRow("negative length selects nothing") << 17 << -3 << QString();
  QTest::newRow("start past the end") << 500 << 2 << QString();
}

void ResultBoxTest::Selection() {
  QFETCH(int, start);
  QFETCH(int, length);
  QFETCH(QString, selected);

  box_->SetText(ThreeLines);
  box_->SetSelStart(start);
  QVERIFY(!box_->textCursor().hasSelection());
  box_->SetSelLength(length);
  QCOMPARE(box_->textCursor().selectedText(), selected);
}

void ResultBoxTest::ColoursExactlyTheSelection_data() {
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("length");
  QTest::addColumn<uint>("colour");
  QTest::addColumn<QColor>("shown");

  QTest::newRow("red on line 2") << 17 << 4 << 255u << QColor(255, 0, 0);
  QTest::newRow("green at a line start") << 10 << 3 << 65280u << QColor(0, 255, 0);
  QTest::newRow("blue on the last line") << 30 << 3 << 16711680u << QColor(0, 0, 255);
  QTest::newRow("mixed value") << 0 << 5 << 0x336699u << QColor(0x99, 0x66, 0x33);
}

void ResultBoxTest::ColoursExactlyTheSelection() {
  QFETCH(int, start);
  QFETCH(int, length);
  QFETCH(uint, colour);
  QFETCH(QColor, shown);

  box_->SetText(ThreeLines);
  box_->SetSelStart(start);
  box_->SetSelLength(length);
  box_->SetSelColor(colour);
  for (int position = 0; position < static_cast<int>(ThreeLines.size()); ++position) {
    if (ThreeLines[static_cast<std::size_t>(position)] == u'\r' ||
        ThreeLines[static_cast<std::size_t>(position)] == u'\n') {
      continue;
    }
    const bool inside = position >= start && position < start + length;
    QCOMPARE(ColourAt(*box_, position), inside ? std::optional(shown) : std::nullopt);
  }
}

void ResultBoxTest::ReplacingClearsColours_data() {
  QTest::addColumn<Text>("next");

  QTest::newRow("other text") << Text(u"PCR模板序列：\r\n  长度： 66 bp\r\n");
  QTest::newRow("the same text") << ThreeLines;
  QTest::newRow("the same text extended") << ThreeLines + u"  5'-- GCGC --3'\r\n";
}

void ResultBoxTest::ReplacingClearsColours() {
  QFETCH(Text, next);

  box_->SetText(ThreeLines);
  box_->SetSelStart(0);
  box_->SetSelLength(static_cast<std::int32_t>(ThreeLines.size()));
  box_->SetSelColor(Red);
  // The caret rests inside red text when the box is written again, as after a user's click.
  box_->SetSelStart(19);
  box_->SetText(next);
  for (int position = 0; position < static_cast<int>(next.size()); ++position) {
    if (next[static_cast<std::size_t>(position)] == u'\r' ||
        next[static_cast<std::size_t>(position)] == u'\n') {
      continue;
    }
    QCOMPARE(ColourAt(*box_, position), std::nullopt);
  }
}

void ResultBoxTest::WrittenPieceByPiece_data() {
  QTest::addColumn<std::vector<Text>>("writes");
  QTest::addColumn<QString>("shown");

  QTest::newRow("lines appended") << std::vector<Text>{u"ab", u"ab\r\n", u"ab\r\ncd\r\n"}
                                  << QStringLiteral("ab\ncd\n");
  QTest::newRow("line end split between writes")
      << std::vector<Text>{u"a\r", u"a\r\nb"} << QStringLiteral("a\nb");
  QTest::newRow("emptied and written again")
      << std::vector<Text>{u"abc\r\n", Text(), u"x\r\n"} << QStringLiteral("x\n");
  QTest::newRow("shortened") << std::vector<Text>{u"abc\r\ndef", u"abc"} << QStringLiteral("abc");
}

void ResultBoxTest::WrittenPieceByPiece() {
  QFETCH(std::vector<Text>, writes);
  QFETCH(QString, shown);

  for (const Text& text : writes) box_->SetText(text);
  QCOMPARE(box_->toPlainText(), shown);
  QVERIFY(box_->GetText() == writes.back());
  // Every character is where its position says.
  const Text& text = writes.back();
  for (int position = 0; position < static_cast<int>(text.size()); ++position) {
    const char16_t c = text[static_cast<std::size_t>(position)];
    if (c == u'\r' || c == u'\n') continue;
    QCOMPARE(ShownAt(*box_, position, 1), QString(QChar(c)));
  }
}

void ResultBoxTest::ChangeNotification() {
  std::vector<Text> seen;
  connect(box_.get(), &ResultTextBox::Changed, this,
          [&] { seen.push_back(box_->GetText() + u'|' + box_->toPlainText().toStdU16String()); });
  box_->SetText(u"a\r\n");
  QCOMPARE(seen.size(), std::size_t{1});
  QVERIFY(seen[0] == u"a\r\n|a\n");
  box_->SetText(u"a\r\n");
  box_->SetText(Text());
  QCOMPARE(seen.size(), std::size_t{3});
  QVERIFY(seen[2] == u"|");
  // Colouring is no change of the text.
  box_->SetText(u"abc");
  box_->SetSelLength(2);
  box_->SetSelColor(Blue);
  QCOMPARE(seen.size(), std::size_t{4});
}

void ResultBoxTest::ReadOnlyButCopyable() {
  box_->SetText(ThreeLines);
  box_->setFocus();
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
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("miRNA序列："));
}

QTEST_MAIN(ResultBoxTest)
#include "result_box_test.moc"
