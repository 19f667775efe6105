// The Export button: the action gets the saved values of the last design and runs while
// the window keeps processing its events, shows the wait cursor and drops user input; an
// error it throws is reported and the window goes on; an export that hangs can be given up.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>

#include "core/run_time_error.h"
#include "ui/busy_task.h"
#include "ui/message_box.h"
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
  void GivenUpAfterAWhile_data();
  void GivenUpAfterAWhile();

 private:
  std::unique_ptr<Form1> form_;
};

void ExportButtonTest::ExportsTheLastDesign() {
  std::vector<DesignWorkspace> exported;
  std::vector<std::string> titles;
  form_ = OpenWindow([&exported, &titles](const DesignWorkspace& workspace,
                                          const std::string& title, std::stop_token) {
    exported.push_back(workspace);
    titles.push_back(title);
  });
  Design(*form_, Example);
  Click(form_->Command3);

  QCOMPARE(exported.size(), std::size_t{1});
  // A microRNA typed has no name to title the workbook with.
  QCOMPARE(titles, std::vector<std::string>{""});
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
  form_ =
      OpenWindow([&exports, released](const DesignWorkspace&, const std::string&, std::stop_token) {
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
        << ExportAction([error](const DesignWorkspace&, const std::string&, std::stop_token) {
             throw error;
           })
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

void ExportButtonTest::GivenUpAfterAWhile_data() {
  QTest::addColumn<bool>("by_escape");
  QTest::newRow("Esc") << true;
  QTest::newRow("close box") << false;
}

// An export that hangs, as one to a frozen office does, can be given up once the hint shows:
// the program goes on, refuses a second export while the first still hangs, and exports
// again once it has ended, which it does with the values it was given and a stop requested.
void ExportButtonTest::GivenUpAfterAWhile() {
  QFETCH(bool, by_escape);

  struct Hanging {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    QStringList exported;
    bool stop_requested = false;
  };
  // Shared with the export, which outlives the wait.
  const auto hanging = std::make_shared<Hanging>();
  std::atomic<int> exports_started = 0;
  form_ = OpenWindow([hanging, &exports_started](const DesignWorkspace& workspace,
                                                 const std::string&, std::stop_token stop) {
    ++exports_started;
    if (exports_started == 1) hanging->released.wait();
    const std::lock_guard lock(hanging->mutex);
    hanging->exported.push_back(ToQString(workspace.SavedMirna));
    hanging->stop_requested = stop.stop_requested();
  });
  Design(*form_, Example);

  const auto give_up = [&] {
    if (by_escape) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
      form_->close();
    }
  };
  const auto hint = [&] { return form_->findChild<QLabel*>("GiveUpHint"); };
  QString hint_shown;
  QTimer poll;
  QTimer::singleShot(100, this, [&] {
    // Too early: the gesture does nothing yet.
    QVERIFY(hint() == nullptr);
    give_up();
    poll.start(50);
  });
  connect(&poll, &QTimer::timeout, this, [&] {
    if (hint() == nullptr || !hint()->isVisible()) return;
    poll.stop();
    hint_shown = hint()->text();
    // Twice, as an impatient user does.
    give_up();
    give_up();
  });
  {
    const MessageBoxCloser closer;
    Click(form_->Command3);
    QCOMPARE(closer.Messages().size(), std::size_t{1});
    QCOMPARE(closer.Messages()[0].text, RunTimeErrorPrompt(ExportGivenUpError()));
  }
  // The wait ended at the second gesture, once the hint showed, and the hint went with it.
  QVERIFY2(hint_shown.contains("Esc"), qPrintable(hint_shown));
  QVERIFY(hint() == nullptr);
  QVERIFY(GivenUpTaskRunning());

  // The program goes on.
  QVERIFY(form_->isVisible());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  Design(*form_, "GCGCGCCGCGCGGUCGCA");
  QVERIFY(form_->Command3->isEnabled());
  {
    const MessageBoxCloser closer;
    Click(form_->Command3);
    QCOMPARE(closer.Messages().size(), std::size_t{1});
    QCOMPARE(closer.Messages()[0].text, RunTimeErrorPrompt(ExportStillWaitingError()));
  }
  QCOMPARE(exports_started.load(), 1);

  hanging->release.set_value();
  QTRY_VERIFY(!GivenUpTaskRunning());
  {
    const std::lock_guard lock(hanging->mutex);
    QCOMPARE(hanging->exported, QStringList{Example});
    QVERIFY(hanging->stop_requested);
  }
  const MessageBoxCloser closer;
  Click(form_->Command3);
  QVERIFY(closer.Messages().empty());
  const std::lock_guard lock(hanging->mutex);
  QCOMPARE(hanging->exported, (QStringList{Example, "GCGCGCCGCGCGGUCGCA"}));
  QVERIFY(!hanging->stop_requested);
}

QTEST_MAIN(ExportButtonTest)
#include "export_button_test.moc"
