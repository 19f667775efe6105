// A click on Design in the real window: the worked report and its eight coloured spans as
// the widget shows them, a second design, the empty-box message, and a design that fails
// part-way, which leaves no report behind.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "core/run_time_error.h"
#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

namespace {

constexpr char Example[] = "UAGCUUAUCAGACUGAUGUUGA";

const QStringList ExampleReportLines = {
    "miRNA序列：",
    "  长度： 22 nt",
    "  5'-- UAGCUUAUCAGACUGAUGUUGA --3'",
    "  3'-- ATCGAATAGTCTGACTACAACT --5'",
    "",
    "逆转录引物序列：",
    "  长度： 50 nt",
    "  5'-- GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGACTCAACA --3'",
    "",
    "PCR模板序列：",
    "  长度： 66 bp",
    "  5'-- TAGCTTATCAGACTGATGTTGAGTCGTATCCAGTGCGAATACCTCGGACCCTGCACTGGATACGAC --3'",
    "  3'-- ATCGAATAGTCTGACTACAACTCAGCATAGGTCACGCTTATGGAGCCTGGGACGTGACCTATGCTG --5'",
    "",
    "PCR引物序列：",
    "  正向引物序列：",
    "  5'-- GCGCGTAGCTTATCAGACTGA --3'   Tm=58.5 ℃/21 nt",
    "  反向引物序列：",
    "  5'-- AGTGCAGGGTCCGAGGTATT --3'   Tm=58.5 ℃/20 nt",
};

QString ExampleReport() { return ExampleReportLines.join("\r\n") + "\r\n"; }

// Pure red, green and blue: the colours the widget is expected to show on the spans below.
const QColor RedShown(255, 0, 0);
const QColor GreenShown(0, 255, 0);
const QColor BlueShown(0, 0, 255);

// A coloured run of the report. Positions count in the CRLF text that GetText returns. For
// example, 30 is "miRNA序列：" (8 characters plus CR LF), then the length line (11 plus 2), then "
// 5'-- " (7).
struct Span {
  int start;
  int length;
  QColor colour;
};

// Spans do not overlap. The last two are out of position order because in the template's 3' line
// the green "ACAACT" at 312 comes just before the blue run at 318. ExpectedColour takes the first
// match, so the order does not change its result.
const std::vector<Span> ExampleSpans = {
    {30, 16, RedShown},  {46, 6, GreenShown},  {127, 44, BlueShown}, {171, 6, GreenShown},
    {216, 16, RedShown}, {232, 6, GreenShown}, {318, 44, BlueShown}, {312, 6, GreenShown},
};

// Gives the colour of the span holding position, or nullopt where the report is uncoloured. For
// example, 45 is red, 46 is green and 52 has no colour.
std::optional<QColor> ExpectedColour(int position) {
  for (const Span& span : ExampleSpans) {
    if (position >= span.start && position < span.start + span.length) return span.colour;
  }
  return std::nullopt;
}

// CR and LF belong to no span, so the colour sweep skips them instead of comparing them.
bool IsLineEnd(const QString& text, int position) {
  return text[position] == '\r' || text[position] == '\n';
}

}  // namespace

class DesignClickTest : public QObject {
  Q_OBJECT

 private slots:
  // A fresh window for each test function and each data row, so no design or colour carries over
  // between them.
  void init() { form_ = OpenWindow(); }
  void cleanup() { form_.reset(); }

  void WorkedReport();
  void ColouredSpans_data();
  void ColouredSpans();
  void ColouredOnce_data();
  void ColouredOnce();
  void EmptyMirnaMessage();
  void FailedDesignLeavesNoReport();

 private:
  std::unique_ptr<Form1> form_;
};

void DesignClickTest::WorkedReport() {
  Design(*form_, Example);
  const QString report = QString::fromStdU16String(form_->Text3->GetText());
  QCOMPARE(report.size(), 508);
  QCOMPARE(report, ExampleReport());
  // The widget's plain text separates lines with LF alone, while GetText keeps CR LF. Both must
  // hold the same lines.
  QCOMPARE(form_->Text3->toPlainText(), ExampleReportLines.join('\n') + '\n');
  // Command3 is enabled once a report exists. FailedDesignLeavesNoReport checks that it turns off
  // when no report is left.
  QVERIFY(form_->Command3->isEnabled());

  // Focus in the report, caret at its start, nothing selected.
  QCOMPARE(QApplication::focusWidget(), form_->Text3);
  QCOMPARE(form_->Text3->textCursor().position(), 0);
  QVERIFY(!form_->Text3->textCursor().hasSelection());

  // Both primers show whole without scrolling.
  const QRect viewport = form_->Text3->viewport()->rect();
  // Blocks 16 and 18, counted from 0, are the forward and reverse primer lines.
  for (const int line : {16, 18}) {
    const QTextBlock block = form_->Text3->document()->findBlockByNumber(line);
    const QRectF shown = form_->Text3->document()->documentLayout()->blockBoundingRect(block);
    // The rectangle uses the first line's natural text width, not the block's full width. It
    // therefore covers only the drawn characters.
    const QRectF text(shown.topLeft(), QSizeF(block.layout()->lineAt(0).naturalTextWidth(),
                                              block.layout()->lineAt(0).height()));
    QVERIFY2(QRectF(viewport).contains(text),
             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                            .arg(block.text())
                            .arg(text.x())
                            .arg(text.y())
                            .arg(text.width())
                            .arg(text.height())
                            .arg(viewport.width())
                            .arg(viewport.height())));
  }

  // The box's font draws every character of the report.
  const QFontMetrics metrics(form_->Text3->font());
  // Whitespace is skipped because a space has no ink and its bounding width can be zero.
  for (const QChar c : report) {
    if (c.isSpace()) continue;
    QVERIFY2(metrics.boundingRect(c).width() > 0, qPrintable(QString("no glyph for ") + c));
  }
}

void DesignClickTest::ColouredSpans_data() {
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("length");
  QTest::addColumn<QColor>("colour");
  QTest::addColumn<QString>("covers");

  const QStringList covered = {
      "UAGCUUAUCAGACUGA", "UGUUGA", "GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGAC", "TCAACA",
      "TAGCTTATCAGACTGA", "TGTTGA", "CAGCATAGGTCACGCTTATGGAGCCTGGGACGTGACCTATGCTG", "ACAACT"};
  for (std::size_t i = 0; i < ExampleSpans.size(); ++i) {
    const Span& span = ExampleSpans[i];
    // Rows are named "span 1" to "span 8", one per entry of ExampleSpans, each with the text it
    // must cover.
    QTest::addRow("span %zu", i + 1) << span.start << span.length << span.colour << covered[i];
  }
}

void DesignClickTest::ColouredSpans() {
  QFETCH(int, start);
  QFETCH(int, length);
  QFETCH(QColor, colour);
  QFETCH(QString, covers);

  Design(*form_, Example);
  QCOMPARE(ShownAt(*form_->Text3, start, length), covers);
  for (int position = start; position < start + length; ++position) {
    QCOMPARE(ColourAt(*form_->Text3, position), std::optional(colour));
  }
  // The characters on either side keep their own colour.
  QCOMPARE(ColourAt(*form_->Text3, start - 1), ExpectedColour(start - 1));
  QCOMPARE(ColourAt(*form_->Text3, start + length), ExpectedColour(start + length));
}

void DesignClickTest::ColouredOnce_data() {
  QTest::addColumn<QStringList>("first_designs");

  // Each row lists what happens before the checked design of Example; the final colours must be
  // the same in every case.
  QTest::newRow("one design") << QStringList{};
  QTest::newRow("after the same design") << QStringList{Example};
  QTest::newRow("after another microRNA") << QStringList{"GCGCGCCGCGCGGUCGCA"};
  // "click" is a marker for a mouse click, not a microRNA to design.
  QTest::newRow("after a click into the red span") << QStringList{Example, "click"};
}

void DesignClickTest::ColouredOnce() {
  QFETCH(QStringList, first_designs);

  for (const QString& first : first_designs) {
    if (first == "click") {
      // Block 2 is the microRNA's 5' line. Ten characters in passes "  5'-- " plus three letters,
      // which lands inside red span 1.
      QTextCursor inside_red(form_->Text3->document()->findBlockByNumber(2));
      inside_red.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 10);
      const QPoint point = form_->Text3->cursorRect(inside_red).center();
      QTest::mouseClick(form_->Text3->viewport(), Qt::LeftButton, {}, point);
    } else {
      Design(*form_, first);
    }
  }
  Design(*form_, Example);
  const QString report = QString::fromStdU16String(form_->Text3->GetText());
  QCOMPARE(report, ExampleReport());
  // Every character that is not a line end is compared, so colour left over from an earlier design
  // or from the click would fail.
  for (int position = 0; position < report.size(); ++position) {
    if (IsLineEnd(report, position)) continue;
    QCOMPARE(ColourAt(*form_->Text3, position), ExpectedColour(position));
  }
}

void DesignClickTest::EmptyMirnaMessage() {
  Design(*form_, Example);
  const Text report = form_->Text3->GetText();
  // The box can only be empty with Design disabled; the command still refuses it.
  form_->Text1->blockSignals(true);
  form_->Text1->clear();
  form_->Text1->blockSignals(false);
  form_->Command1->setEnabled(true);

  const MessageBoxCloser closer;
  Click(form_->Command1);
  QCOMPARE(closer.Messages().size(), std::size_t{1});
  const ShownMessage& message = closer.Messages()[0];
  QCOMPARE(message.text, QStringLiteral("请先输入miRNA序列！"));
  QCOMPARE(message.title, QStringLiteral("Loopwright V1.01"));
  QCOMPARE(message.icon, QMessageBox::NoIcon);
  QCOMPARE(message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(message.ok_caption, QStringLiteral("确定"));
  // The refused click leaves the earlier report exactly as it was.
  QVERIFY(form_->Text3->GetText() == report);
  QVERIFY(form_->Command3->isEnabled());
}

void DesignClickTest::FailedDesignLeavesNoReport() {
  // A report on screen before, so that nothing of it may stay.
  Design(*form_, Example);
  // At 32723 letters the strand counters reach the 16-bit limit.
  QTest::keySequence(form_->Text1, QKeySequence::SelectAll);
  // 8180 repeats of four letters plus "ACG" give 32720 + 3 = 32723 letters.
  Paste(form_->Text1, QString("ACGU").repeated(8180) + "ACG");
  QCOMPARE(form_->Text1->text().size(), 32723);
  // Records the text at each Changed signal, to prove that no part of a report was shown before
  // the failure.
  std::vector<Text> reports_seen;
  connect(form_->Text3, &ResultTextBox::Changed, this,
          [&] { reports_seen.push_back(form_->Text3->GetText()); });
  const MessageBoxCloser closer;
  Click(form_->Command1);

  QCOMPARE(closer.Messages().size(), std::size_t{1});
  const ShownMessage& message = closer.Messages()[0];
  // The expected prompt is built from the same error value, so its number and message match those
  // the window formats.
  const RunTimeError overflow = OverflowError();
  QCOMPARE(message.text, QStringLiteral("运行时错误 '%1'：\n\n%2")
                             .arg(overflow.Number())
                             .arg(QString::fromStdString(overflow.Message())));
  QCOMPARE(message.title, QStringLiteral("Loopwright V1.01"));
  QCOMPARE(message.icon, QMessageBox::NoIcon);
  // Not a line of a report was shown, and Export cannot pick up the earlier design.
  for (const Text& report : reports_seen) QVERIFY(report.empty());
  QVERIFY(form_->Text3->GetText().empty());
  QVERIFY(form_->Text3->document()->isEmpty());
  QVERIFY(!form_->Command3->isEnabled());

  // The window goes on working.
  QVERIFY(form_->isVisible());
  // The same window designs again after the failure, with the full report and Export re-enabled.
  Design(*form_, Example);
  QCOMPARE(QString::fromStdU16String(form_->Text3->GetText()), ExampleReport());
  QVERIFY(form_->Command3->isEnabled());
}

QTEST_MAIN(DesignClickTest)
#include "design_click_test.moc"
