// How long a click on Design takes for the example microRNA, until the coloured report is
// in the box and until it is painted. Run by hand (scripts/measure-window), not by CTest.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "window_driver.h"

using namespace loopwright::test;

class DesignClickBenchmark : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    form_ = OpenWindow();
    Type(form_->Text1, "UAGCUUAUCAGACUGAUGUUGA");
  }
  void cleanupTestCase() { form_.reset(); }

  void ClickToColouredReport() {
    QBENCHMARK { Click(form_->Command1); }
    QCOMPARE(form_->Text3->GetText().size(), std::size_t{508});
  }

  void ClickToPaintedReport() {
    QBENCHMARK {
      Click(form_->Command1);
      form_->Text3->viewport()->repaint();
    }
    QCOMPARE(form_->Text3->GetText().size(), std::size_t{508});
  }

 private:
  std::unique_ptr<loopwright::Form1> form_;
};

QTEST_MAIN(DesignClickBenchmark)
#include "design_click_benchmark.moc"
