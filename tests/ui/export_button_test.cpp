// The Export button: the action gets the saved values of the last design and runs while
// the window keeps processing its events, shows the wait cursor and drops user input; an
// error it throws is reported and the window goes on.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <future>

#include "core/run_time_error.h"
#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

Q_DECLARE_METATYPE(loopwright::ExportAction)

namespace {

constexpr char Example[] = "UAGCUUAUCAGACUGAUGUUGA";

QString ToQString(const TextHolder& holder) {
  return holder ? QString::fromStdU16String(*holder) : QStringLiteral("<empty>");
}

}  // namespace

class ExportButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { form_.reset(); }

  void ExportsTheLastDesign();
  void BusyWhileExporting();
  void ErrorIsReported_data();
  void ErrorIsReported();

 private:
  std::unique_ptr<Form1> form_;
};

void ExportButtonTest::ExportsTheLastDesign() {
  std::vector<DesignWorkspace> exported;
  form_ =
      OpenWindow([&exported](const DesignWorkspace& workspace) { exported.push_back(workspace); });
  Design(*form_, Example);
  Click(form_->Command3);

  QCOMPARE(exported.size(), std::size_t{1});
  const DesignWorkspace& saved = exported[0];
  QCOMPARE(ToQString(saved.SavedMirna), QString(Example));
  QCOMPARE(ToQString(saved.SavedRtPrimer),
           QStringLiteral("GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGACTCAACA"));
  QCOMPARE(ToQString(saved.SavedForward), QStringLiteral("GCGCGTAGCTTATCAGACTGA"));
  QCOMPARE(ToQString(saved.SavedForwardTm), QStringLiteral("58.5"));
  QCOMPARE(ToQString(saved.SavedReverse), QStringLiteral("AGTGCAGGGTCCGAGGTATT"));
  QCOMPARE(QString::fromStdU16String(saved.SavedReverseTm), QStringLiteral("58.5"));
  // Export changes neither button nor the report.
  QVERIFY(form_->Command1->isEnabled());
  QVERIFY(form_->Command3->isEnabled());
  QCOMPARE(form_->Text3->GetText().size(), std::size_t{508});
}

void ExportButtonTest::BusyWhileExporting() {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  int exports = 0;
  form_ = OpenWindow([&exports, released](const DesignWorkspace&) {
    ++exports;
    released.wait();
  });
  Design(*form_, Example);

  bool checked = false;
  std::optional<Qt::CursorShape> cursor_while_busy;
  QString text_while_busy;
  // Runs on the window's thread while the export is still going on.
  QTimer::singleShot(50, this, [&] {
    checked = true;
    if (QApplication::overrideCursor() != nullptr) {
      cursor_while_busy = QApplication::overrideCursor()->shape();
    }
    Type(form_->Text1, "acgu");
    Click(form_->Command2);
    Click(form_->Command3);
    text_while_busy = form_->Text1->text();
    release.set_value();
  });
  Click(form_->Command3);

  QVERIFY(checked);
  QCOMPARE(cursor_while_busy, std::optional(Qt::WaitCursor));
  QCOMPARE(text_while_busy, QString(Example));
  QCOMPARE(exports, 1);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  // Nothing typed or clicked while busy arrives afterwards.
  QApplication::processEvents();
  QCOMPARE(form_->Text1->text(), QString(Example));
  QVERIFY(form_->Command3->isEnabled());
  QCOMPARE(exports, 1);
  // Input works again.
  Type(form_->Text1, "c");
  QCOMPARE(form_->Text1->text(), QString(Example) + "C");
}

void ExportButtonTest::ErrorIsReported_data() {
  QTest::addColumn<ExportAction>("action");
  QTest::addColumn<QString>("prompt");

  for (const RunTimeError& error :
       {SpreadsheetNotInstalledError(), SpreadsheetCallRefusedError("Cell write failed")}) {
    QTest::newRow(error.Description().c_str())
        << ExportAction([error](const DesignWorkspace&) { throw error; })
        << QStringLiteral("运行时错误 '%1'：\n\n%2")
               .arg(error.Number())
               .arg(QString::fromStdString(error.Message()));
  }
}

void ExportButtonTest::ErrorIsReported() {
  QFETCH(ExportAction, action);
  QFETCH(QString, prompt);

  form_ = OpenWindow(action);
  Design(*form_, Example);
  {
    const MessageBoxCloser closer;
    Click(form_->Command3);
    QCOMPARE(closer.Messages().size(), std::size_t{1});
    const ShownMessage& message = closer.Messages()[0];
    QCOMPARE(message.text, prompt);
    QCOMPARE(message.title, QStringLiteral("Loopwright V1.01"));
    QCOMPARE(message.icon, QMessageBox::NoIcon);
  }
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(form_->isVisible());
  QVERIFY(form_->Command3->isEnabled());
  Click(form_->Command2);
  QCOMPARE(form_->Text1->text(), QString());
}

QTEST_MAIN(ExportButtonTest)
#include "export_button_test.moc"
