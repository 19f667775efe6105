// The windows as laid out: names, captions, positions and sizes, the menu, the window frame
// and the tab order; every caption must show complete at the font in use.
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

namespace {

// Layout values are given in twips and divided by this to get pixels. For example, 840 / 15 = 56
// and 7815 / 15 = 521.
constexpr int Twips = 15;

/// The rectangle that a caption needs in a widget's font.
QSize CaptionSize(const QWidget* widget, const QString& caption, int wrap_width = 0) {
  const QFontMetrics metrics(widget->font());
  if (wrap_width == 0) return metrics.size(Qt::TextSingleLine, caption);
  return metrics.boundingRect(QRect(0, 0, wrap_width, 10000), Qt::TextWordWrap, caption).size();
}

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = OpenWindow(); }
  void cleanup() { form_.reset(); }

  void Controls_data();
  void Controls();
  void MainWindowFrame();
  void WholeOnTheScreen();
  void VersionRecord();
  void MenuBar();
  void TabOrder_data();
  void TabOrder();
  void AboutWindow_data();
  void AboutWindow();

 private:
  std::unique_ptr<Form1> form_;
};

void LayoutTest::Controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QRect>("twips");

  // The name serves both as the row's tag and as its data. The rectangle is x, y, width and height
  // in twips.
  const auto row = [](const char* name, const QString& caption, QRect twips) {
    QTest::newRow(name) << QString(name) << caption << twips;
  };
  row("Text1", "", {840, 600, 7815, 375});
  row("Label1", "输入miRNA序列（5'至3'）：", {840, 240, 2295, 255});
  row("Label2", "5'-", {360, 720, 615, 375});
  row("Label3", "-3'", {8880, 720, 375, 375});
  row("Label4", "0 nt", {9600, 720, 855, 375});
  row("Text2", "GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGAC", {840, 1560, 7815, 375});
  row("Label5", "茎环序列（5'至3'）：", {840, 1200, 2295, 255});
  row("Label6", "5'-", {360, 1680, 615, 375});
  row("Label7", "-3'", {8880, 1680, 375, 375});
  row("Label8", "44 nt", {9600, 1680, 855, 375});
  row("Command1", "设计引物", {9360, 2760, 975, 615});
  row("Command2", "清空", {9360, 3840, 975, 615});
  row("Command3", "导出", {9360, 4920, 975, 615});
  row("Command4", "退出", {9360, 6000, 975, 615});
  row("Text3", "", {840, 2280, 7815, 4815});
}

// Each control is found by object name and must sit directly on the central widget. Its geometry
// must be its twips divided by 15 with integer division. For example, Label1's {840, 240, 2295,
// 255} becomes (56, 16, 153, 17).
void LayoutTest::Controls() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QRect, twips);

  auto* control = form_->findChild<QWidget*>(name);
  QVERIFY2(control != nullptr, qPrintable(name));
  QCOMPARE(control->parentWidget(), form_->centralWidget());
  const QRect expected(twips.x() / Twips, twips.y() / Twips, twips.width() / Twips,
                       twips.height() / Twips);
  QCOMPARE(control->geometry(), expected);

  QString shown;
  // Labels must be left-aligned. Any control that is not a label, button or line edit compares as
  // an empty caption, which is why Text3's row has none.
  if (auto* label = qobject_cast<QLabel*>(control)) {
    shown = label->text();
    QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    shown = button->text();
  } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
    shown = box->text();
  }
  QCOMPARE(shown, caption);
  // The caption's single-line size must fit inside the control's rectangle. Label1, for instance,
  // must fit in 153 by 17 pixels. Line edits are skipped because their text is input, not a
  // caption.
  if (qobject_cast<QLineEdit*>(control) == nullptr && !caption.isEmpty()) {
    const QSize needed = CaptionSize(control, caption);
    QVERIFY2(needed.width() <= expected.width() && needed.height() <= expected.height(),
             qPrintable(QStringLiteral("%1 needs %2x%3")
                            .arg(caption)
                            .arg(needed.width())
                            .arg(needed.height())));
  }
}

void LayoutTest::MainWindowFrame() {
  QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
  QCOMPARE(form_->windowTitle(), QStringLiteral("Loopwright V1.01"));
  QVERIFY(!form_->windowIcon().isNull());

  // The client area below the menu bar is 714 by 489 pixels and opens at (411, 321).
  QWidget* client = form_->centralWidget();
  QCOMPARE(client->size(), QSize(714, 489));
  QCOMPARE(client->mapToGlobal(QPoint(0, 0)), QPoint(411, 321));

  // Equal minimum and maximum sizes fix the window's size, so the resize below must leave the
  // client area as it was.
  QCOMPARE(form_->minimumSize(), form_->maximumSize());
  const Qt::WindowFlags flags = form_->windowFlags();
  QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(flags & Qt::WindowSystemMenuHint);

  form_->resize(900, 700);
  QCOMPARE(client->size(), QSize(714, 489));
}

// moved is how far the client area's origin lies from its laid-out position. laid_out is where the
// frame would be without that move.
void LayoutTest::WholeOnTheScreen() {
  const QRect available = form_->screen()->availableGeometry();
  const QRect frame = form_->frameGeometry();
  const QPoint moved = form_->centralWidget()->mapToGlobal(QPoint(0, 0)) - QPoint(411, 321);
  const QRect laid_out = frame.translated(-moved);
  qInfo("screen %dx%d, frame at (%d, %d), moved by (%d, %d)", available.width(), available.height(),
        frame.x(), frame.y(), moved.x(), moved.y());

  // The frame must be wholly on the available screen. When the laid-out frame already fits, there
  // must be no move at all.
  QVERIFY(available.contains(frame));
  if (available.contains(laid_out)) QCOMPARE(moved, QPoint(0, 0));
  // Moved back only, and only as far as the edge it crossed.
  QVERIFY(moved.x() <= 0 && moved.y() <= 0);
  // When moved left or up, the frame ends exactly at the screen edge it would have crossed.
  if (moved.x() < 0) QCOMPARE(frame.right(), available.right());
  if (moved.y() < 0) QCOMPARE(frame.bottom(), available.bottom());
}

// The application-wide names and version that QApplication reports once the window is open.
void LayoutTest::VersionRecord() {
  QCOMPARE(QApplication::organizationName(), QStringLiteral("Norvale"));
  QCOMPARE(QApplication::applicationName(), QStringLiteral("Loopwright V1.01"));
  QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.01"));
  QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.norvale.Loopwright"));
}

void LayoutTest::MenuBar() {
  const QList<QAction*> items = form_->menuBar()->actions();
  // Three top-level items. The first two are plain actions triggered from the bar itself, with no
  // submenu and no shortcut. The third is checked only for its presence.
  QCOMPARE(items.size(), 3);
  QCOMPARE(items[0]->objectName(), QStringLiteral("end"));
  QCOMPARE(items[0]->text(), QStringLiteral("退出"));
  QCOMPARE(items[1]->objectName(), QStringLiteral("about"));
  QCOMPARE(items[1]->text(), QStringLiteral("关于"));
  for (QAction* item : items.first(2)) {
    QCOMPARE(item->menu(), nullptr);
    QVERIFY(item->shortcut().isEmpty());
  }
}

// Disabled controls are skipped by Tab. Command1 appears only once six or more letters are typed,
// and Command3 only after a design. Text2 never appears. The closing Text1 shows the order
// wrapping round.
void LayoutTest::TabOrder_data() {
  QTest::addColumn<QString>("mirna");
  QTest::addColumn<QStringList>("order");

  QTest::newRow("at start-up") << QString()
                               << QStringList{"Text1", "Command2", "Command4", "Text3", "Text1"};
  QTest::newRow("microRNA typed") << QStringLiteral("UGAGGUAG")
                                  << QStringList{"Text1",    "Command1", "Command2",
                                                 "Command4", "Text3",    "Text1"};
  QTest::newRow("after a design") << QStringLiteral("UAGCUUAUCAGACUGAUGUUGA")
                                  << QStringList{"Text1",    "Command1", "Command2", "Command3",
                                                 "Command4", "Text3",    "Text1"};
}

void LayoutTest::TabOrder() {
  QFETCH(QString, mirna);
  QFETCH(QStringList, order);

  // Design is clicked only for rows whose order expects Export to be reachable.
  if (!mirna.isEmpty()) {
    Type(form_->Text1, mirna);
    if (order.contains("Command3")) Click(form_->Command1);
  }
  // Focus is put back on the microRNA box, since clicking Design may have moved it.
  form_->Text1->setFocus();
  QStringList visited{QApplication::focusWidget()->objectName()};
  // One Tab fewer than the entries in order, because the first entry is the starting focus.
  for (qsizetype i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(visited, order);
}

void LayoutTest::AboutWindow_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QRect>("twips");
  QTest::addColumn<bool>("wraps");

  // Only this long label wraps. Its twips height is a minimum, so the label may be taller than 375
  // / 15 = 25 pixels.
  QTest::newRow("Label1")
      << "Label1"
      << QStringLiteral(
             "本软件适用于茎环法miRNA逆转录和扩增引物设计，采用通用设计原则，简化设计过程。"
             "本软件不对设计结果的有效性负责。")
      << QRect(240, 240, 5775, 375) << true;
  QTest::newRow("Label2") << "Label2" << QStringLiteral("软件版本号：V1.01")
                          << QRect(240, 840, 5775, 255) << false;
  QTest::newRow("Label3") << "Label3" << QStringLiteral("软件释放时间：2017-05-01")
                          << QRect(240, 1320, 5775, 255) << false;
  QTest::newRow("Label4") << "Label4" << QStringLiteral("详情请咨询： support@norvale.example")
                          << QRect(240, 1800, 5775, 255) << false;
  QTest::newRow("Label5") << "Label5" << QStringLiteral("本软件著作权归Norvale所有，侵权必究。")
                          << QRect(240, 2280, 5775, 255) << false;
}

void LayoutTest::AboutWindow() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QRect, twips);
  QFETCH(bool, wraps);

  form_->about->trigger();
  Form2* about = form_->AboutWindow();
  QVERIFY(about != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(about));
  QCOMPARE(about->windowTitle(), QStringLiteral("关于Loopwright"));
  // The about window is a top-level window with no parent, checked at a fixed screen rectangle.
  QCOMPARE(about->geometry(), QRect(516, 460, 418, 181));
  QVERIFY(about->parentWidget() == nullptr);
  QVERIFY(!about->windowIcon().isNull());

  auto* label = about->findChild<QLabel*>(name);
  QVERIFY(label != nullptr);
  QCOMPARE(label->text(), caption);
  const QRect laid_out(twips.x() / Twips, twips.y() / Twips, twips.width() / Twips,
                       twips.height() / Twips);
  QCOMPARE(label->geometry().topLeft(), laid_out.topLeft());
  QCOMPARE(label->width(), laid_out.width());
  // Width must match the layout exactly, but height may grow to fit wrapped text.
  QVERIFY(label->height() >= laid_out.height());
  // Wrapped captions are measured at the label's own width, and others on one line.
  const QSize needed = CaptionSize(label, caption, wraps ? label->width() : 0);
  QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
           qPrintable(QStringLiteral("%1x%2").arg(needed.width()).arg(needed.height())));
  // The wrapped caption must need more height than a single character, so it really spans more
  // than one line.
  if (wraps) QVERIFY(needed.height() > CaptionSize(label, caption.left(1)).height());

  // The labels stay where they are when the window is resized.
  about->resize(600, 400);
  QCOMPARE(label->geometry().topLeft(), laid_out.topLeft());
  QCOMPARE(label->width(), laid_out.width());
}

// QTEST_MAIN runs every private slot, and the moc include is needed for the Q_OBJECT class
// declared in this source file.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
