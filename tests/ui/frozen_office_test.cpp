// Export from the window to a real headless LibreOffice that freezes (SIGSTOP) with the
// connection open: the user gives the export up, the program goes on, the frozen export
// writes nothing once the office thaws, and the next export works.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/run_time_error.h"
#include "export/spreadsheet_export.h"
#include "tests/export/calc_reader.h"
#include "tests/export/headless_office.h"
#include "ui/busy_task.h"
#include "ui/message_box.h"
#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

namespace {

constexpr char Example[] = "UAGCUUAUCAGACUGAUGUUGA";
constexpr char Second[] = "GCGCGCCGCGCGGUCGCA";

/// Clicks Export and gives the export up with Esc as soon as the hint shows; what the
/// message box said.
QString ExportAndGiveUp(Form1& form) {
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const auto* hint = form.findChild<QLabel*>("GiveUpHint");
    if (hint == nullptr || !hint->isVisible()) return;
    poll.stop();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  });
  poll.start(50);
  const MessageBoxCloser closer;
  Click(form.Command3);
  return closer.Messages().size() == 1 ? closer.Messages()[0].text : QString();
}

/// Clicks Export; what the message box said, if anything.
QString Export(Form1& form) {
  const MessageBoxCloser closer;
  Click(form.Command3);
  return closer.Messages().empty() ? QString() : closer.Messages()[0].text;
}

}  // namespace

class FrozenOfficeTest : public QObject {
  Q_OBJECT

 private slots:
  void GivenUpAndTheProgramGoesOn();
};

void FrozenOfficeTest::GivenUpAndTheProgramGoesOn() {
  if (!HeadlessOffice::Installed()) QSKIP("LibreOffice is not installed");
  HeadlessOffice office;
  const CalcReader reader(office.PipeName());
  auto form = OpenWindow([options = office.Options()](const DesignWorkspace& workspace,
                                                      const std::string&, std::stop_token stop) {
    ExportToCalc(workspace, options, std::move(stop));
  });
  Design(*form, Example);
  QCOMPARE(Export(*form), QString());
  QCOMPARE(reader.Titles().size(), std::size_t{1});

  office.Freeze();
  QCOMPARE(ExportAndGiveUp(*form), RunTimeErrorPrompt(ExportGivenUpError()));
  QVERIFY(GivenUpTaskRunning());

  // The program goes on; a second export is refused while the first still waits.
  QVERIFY(form->isVisible());
  Design(*form, Second);
  QVERIFY(form->Command3->isEnabled());
  QCOMPARE(Export(*form), RunTimeErrorPrompt(ExportStillWaitingError()));

  // Thawed, the office answers the export given up, which then stops before its next call.
  office.Thaw();
  QTRY_VERIFY_WITH_TIMEOUT(!GivenUpTaskRunning(), 60000);
  QCOMPARE(reader.Titles().size(), std::size_t{1});

  QCOMPARE(Export(*form), QString());
  const std::vector<std::string> titles = reader.Titles();
  QCOMPARE(titles.size(), std::size_t{2});
  std::vector<std::string> mirnas;
  for (const std::string& title : titles) {
    mirnas.push_back(ToUtf8(reader.Read(title).cells[1][1]));
  }
  std::sort(mirnas.begin(), mirnas.end());
  QCOMPARE(mirnas, (std::vector<std::string>{Second, Example}));
}

QTEST_MAIN(FrozenOfficeTest)
#include "frozen_office_test.moc"
