// The checks menu: the checks window of each design against the engine's own checks (the
// verdicts, the drawn structures, the cross-reactivity of a species), its reaction
// conditions remembered, and the names list that fills the microRNA box.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "batch/record_design.h"
#include "tests/support/worked_example.h"
#include "thermo/thermo_parameters.h"
#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

namespace {

const QString Example = QString::fromStdU16String(WorkedMirna);
constexpr char Let7a[] = "UGAGGUAGUAGGUUGUAUAGUU";

/// A small reference set: the example as hsa-miR-21-5p, a human relative one letter apart
/// that its primers also detect, a mouse entry of the same sequence, and names that also hold
/// "miR-21".
constexpr char ReferenceText[] =
    ">hsa-miR-210-3p MIMAT0000267 Homo sapiens miR-210-3p\nCUGUGCGUGUGACAGCGGCUGA\n"
    ">hsa-miR-21-5p MIMAT0000076 Homo sapiens miR-21-5p\nUAGCUUAUCAGACUGAUGUUGA\n"
    ">hsa-miR-21-3p MIMAT0004494 Homo sapiens miR-21-3p\nCAACACCAGUCGAUGGGCUGU\n"
    ">hsa-miR-590-5p MIMAT0003258 Homo sapiens miR-590-5p\nGAGCUUAUUCAUAAAAGUGCAG\n"
    ">hsa-miR-T2 MIMAT9000002 Homo sapiens miR-T2\nUAGCUCAUCAGACUGAUGUUGA\n"
    ">hsa-let-7a-5p MIMAT0000062 Homo sapiens let-7a-5p\nUGAGGUAGUAGGUUGUAUAGUU\n"
    ">mmu-miR-21a-5p MIMAT0000530 Mus musculus miR-21a-5p\nUAGCUUAUCAGACUGAUGUUGA\n";

/// The engine's checks of a microRNA, as the command line makes them.
DesignOutcome EngineChecks(const ReferenceSet& reference, const std::string& mirna,
                           const std::string& name, const StructureOptions& options = {}) {
  const DesignStructureChecker checker(thermo::ThermoParameters::Load(), options);
  RecordDesignSettings settings;
  settings.names = settings.specificity = &reference;
  settings.species = "hsa";
  settings.structures = &checker;
  DesignOutcome outcome;
  DesignRecord({name, "test", mirna}, settings, outcome);
  return outcome;
}

QStringList Column(const QTableWidget* table, int column) {
  QStringList cells;
  for (int row = 0; row < table->rowCount(); ++row) cells << table->item(row, column)->text();
  return cells;
}

}  // namespace

class ChecksWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup() { form_.reset(); }

  void ShowsTheChecksOfEachDesign();
  void NamesFillTheBox();
  void ConditionsAreRemembered();
  void TheWindowGoesWhileACheckRuns();

 private:
  ChecksWindow* OpenChecks();

  QTemporaryDir folder_;
  std::optional<ReferenceSet> reference_;
  std::unique_ptr<Form1> form_;
};

void ChecksWindowTest::initTestCase() {
  QVERIFY(folder_.isValid());
  const QString path = folder_.filePath("mature.fa");
  std::ofstream(path.toStdString()) << ReferenceText;
  qputenv(ReferenceVariable, path.toLocal8Bit());
  reference_ = ReferenceSet::ReadFile(path.toStdString());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.filePath("settings"));
}

void ChecksWindowTest::init() {
  QSettings().clear();
  form_ = OpenWindow();
}

ChecksWindow* ChecksWindowTest::OpenChecks() {
  form_->checksAction_->trigger();
  ChecksWindow* checks = form_->Checks();
  return checks != nullptr && QTest::qWaitForWindowExposed(checks) ? checks : nullptr;
}

void ChecksWindowTest::ShowsTheChecksOfEachDesign() {
  // The menu: after 退出 and 关于, with the checks window, the names and the panel.
  const QList<QAction*> items = form_->menuBar()->actions();
  QCOMPARE(items.size(), 3);
  QCOMPARE(items[2]->menu(), form_->checksMenu_);
  QCOMPARE(form_->checksMenu_->actions(),
           (QList<QAction*>{form_->checksAction_, form_->namesAction_, form_->panelAction_}));
  // 面板… opens the panel window, once, and closing the main window closes it.
  form_->panelAction_->trigger();
  form_->panelAction_->trigger();
  QVERIFY(form_->Panel() != nullptr && QTest::qWaitForWindowExposed(form_->Panel()));
  QCOMPARE(form_->findChildren<loopwright::PanelWindow*>().size(), 1);
  form_->close();
  QVERIFY(!form_->Panel()->isVisible());
  form_->show();

  // Opened after a design, the window shows that one; then each Design updates it.
  loopwright::test::Design(*form_, Example);
  ChecksWindow* checks = OpenChecks();
  QVERIFY(checks != nullptr);
  QVERIFY(checks->isVisible() && form_->isVisible());
  // Beside the main window: on this screen only the left has room for most of it.
  const QRect available = checks->screen()->availableGeometry();
  QVERIFY(available.contains(checks->frameGeometry()));
  QCOMPARE(checks->frameGeometry().left(), available.left());
  QVERIFY(checks->frameGeometry().center().x() < form_->frameGeometry().left());
  for (const std::string& mirna : {std::string(Example.toStdString()), std::string(Let7a)}) {
    if (mirna == Let7a) loopwright::test::Design(*form_, QString::fromStdString(mirna));
    QTRY_VERIFY_WITH_TIMEOUT(!checks->Busy(), 30000);
    const DesignOutcome expected = EngineChecks(*reference_, mirna, "");
    QVERIFY(!expected.refusal);
    const auto* heading = checks->findChild<QLabel*>("Heading");
    QVERIFY(heading->text().contains(QString::fromStdString(mirna)));
    QVERIFY(heading->text().contains(QString::fromStdU16String(expected.design.forward_primer)));

    // One row a check, those that warn first, each with its Tm, its share and its reason.
    const auto* verdicts = checks->findChild<QTableWidget*>("Verdicts");
    QCOMPARE(verdicts->rowCount(), int(thermo::StructureCheckCount));
    bool warnings_done = false;
    for (int row = 0; row < verdicts->rowCount(); ++row) {
      const QString title = verdicts->item(row, 0)->text();
      std::size_t i = 0;
      while (!title.contains(QString::fromUtf8(thermo::StructureChecks[i].name.data(),
                                               qsizetype(thermo::StructureChecks[i].name.size())) +
                             QStringLiteral("）")))
        ++i;
      const thermo::CheckVerdict& verdict = expected.verdicts[i];
      const thermo::Structure& structure =
          (*expected.structures).*thermo::StructureChecks[i].member;
      std::string tm;
      AppendStructureNumber(tm, structure.tm);
      QCOMPARE(verdicts->item(row, 1)->text(), QString::fromStdString(tm));
      QVERIFY(verdicts->item(row, 3)->text().startsWith(
          QString::fromStdString(thermo::HeldPercent(verdict.fraction))));
      QCOMPARE(verdicts->item(row, 5)->text(), verdict.warns ? "警告" : "通过");
      QCOMPARE(verdicts->item(row, 6)->text(), QString::fromStdString(verdict.reason));
      QCOMPARE(verdicts->item(row, 0)->background().style() != Qt::NoBrush, verdict.warns);
      QVERIFY2(!(verdict.warns && warnings_done), "a warning after a check that passes");
      warnings_done = !verdict.warns;

      // Its structure drawn as the engine draws it.
      const std::array<std::string, 3> drawn = DrawCheck(expected, i);
      if (!drawn[0].empty()) {
        QVERIFY(checks->findChild<QPlainTextEdit*>("Drawings")
                    ->toPlainText()
                    .contains(QString::fromStdString(drawn[0]) + "\n    " +
                              QString::fromStdString(drawn[1])));
      }
    }
    // The alternatives show when a check warns.
    const auto* alternatives = checks->findChild<QPlainTextEdit*>("Alternatives");
    QCOMPARE(alternatives->isVisibleTo(checks), !expected.structure_warnings.empty());
    for (const Alternative& alternative : expected.alternatives) {
      QVERIFY(alternatives->toPlainText().contains(
          QString::fromStdU16String(alternative.forward_primer)));
    }
  }
}

void ChecksWindowTest::NamesFillTheBox() {
  QStringList export_titles;
  form_ = OpenWindow(
      [&export_titles](const DesignWorkspace&, const std::string& title, std::stop_token) {
        export_titles << QString::fromStdString(title);
      });
  ChecksWindow* checks = OpenChecks();
  form_->namesAction_->trigger();
  NamesWindow* names = form_->Names();
  QVERIFY(names != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(names));
  QCOMPARE(names->Names()->count(), 7);

  // "miR-21" keeps the names that hold it and picks the one that holds it whole.
  Type(names->Search(), QStringLiteral("miR-21"));
  QStringList shown;
  for (int row = 0; row < names->Names()->count(); ++row) {
    if (!names->Names()->item(row)->isHidden()) shown << names->Names()->item(row)->text();
  }
  QCOMPARE(shown,
           (QStringList{"hsa-miR-210-3p", "hsa-miR-21-5p", "hsa-miR-21-3p", "mmu-miR-21a-5p"}));
  QTest::keyClick(names->Search(), Qt::Key_Return);
  QCOMPARE(form_->Text1->text(), Example);
  QCOMPARE(form_->MirnaName(), QStringLiteral("hsa-miR-21-5p"));
  QVERIFY(form_->Command1->isEnabled());

  // The name goes with the design into the checks window; its own entry is not listed as
  // cross-reactive, a relative one letter apart is, and the mouse entry only for mice.
  Click(form_->Command1);
  QTRY_VERIFY_WITH_TIMEOUT(!checks->Busy(), 30000);
  QVERIFY(checks->findChild<QLabel*>("Heading")->text().startsWith("hsa-miR-21-5p"));
  const auto* cross = checks->findChild<QTableWidget*>("CrossReactivity");
  QStringList expected;
  for (const CrossReactivity& other :
       EngineChecks(*reference_, Example.toStdString(), "hsa-miR-21-5p").cross_reactivity) {
    expected << QString::fromStdString(other.name);
  }
  QVERIFY(expected.contains("hsa-miR-T2"));
  QVERIFY(!expected.contains("hsa-miR-21-5p"));
  QCOMPARE(Column(cross, 0), expected);
  // The export's workbook is titled by the name, which Calc offers as its file name.
  Click(form_->Command3);
  QCOMPARE(export_titles, QStringList{"hsa-miR-21-5p"});
  auto* species = checks->findChild<QComboBox*>("Species");
  QCOMPARE(species->currentText(), QStringLiteral("hsa"));
  species->setCurrentText(QStringLiteral("mmu"));
  QTRY_VERIFY_WITH_TIMEOUT(!checks->Busy(), 30000);
  QCOMPARE(Column(cross, 0), QStringList{"mmu-miR-21a-5p"});
  QCOMPARE(Column(cross, 1), QStringList{"identical"});

  // Another letter typed: the box no longer holds the named microRNA.
  Type(form_->Text1, QStringLiteral("A"));
  QCOMPARE(form_->MirnaName(), QString());
  // An item picked by a double click.
  names->Search()->clear();
  const QList<QListWidgetItem*> let7 = names->Names()->findItems("hsa-let-7a-5p", Qt::MatchExactly);
  QCOMPARE(let7.size(), 1);
  emit names->Names()->itemActivated(let7.first());
  QCOMPARE(form_->Text1->text(), QString::fromLatin1(Let7a));
  QCOMPARE(form_->MirnaName(), QStringLiteral("hsa-let-7a-5p"));
}

void ChecksWindowTest::ConditionsAreRemembered() {
  ChecksWindow* checks = OpenChecks();
  loopwright::test::Design(*form_, Example);
  QTRY_VERIFY_WITH_TIMEOUT(!checks->Busy(), 30000);
  auto* annealing = checks->findChild<QDoubleSpinBox*>("pcr/celsius");
  QVERIFY(annealing != nullptr);
  annealing->setValue(52);
  QCOMPARE(checks->Options().reactions.pcr.structure_celsius, 52.0);
  QTRY_VERIFY_WITH_TIMEOUT(!checks->Busy(), 30000);
  StructureOptions options;
  options.reactions.pcr.structure_celsius = 52;
  const DesignOutcome expected = EngineChecks(*reference_, Example.toStdString(), "", options);
  const auto* verdicts = checks->findChild<QTableWidget*>("Verdicts");
  QVERIFY(Column(verdicts, 3).join(' ').contains(QStringLiteral("52 °C")));
  QCOMPARE(Column(verdicts, 5).count(QStringLiteral("警告")),
           qsizetype(expected.structure_warnings.size()));

  // A value that cannot be used is said and not taken.
  auto* oligo = checks->findChild<QDoubleSpinBox*>("pcr/oligoNm");
  oligo->setValue(0);
  QVERIFY(!checks->findChild<QLabel*>("ConditionsProblem")->text().isEmpty());
  QCOMPARE(checks->Options().reactions.pcr.oligo_nm, StructureOptions().reactions.pcr.oligo_nm);

  // A window opened later starts from the conditions last taken.
  form_ = OpenWindow();
  checks = OpenChecks();
  QCOMPARE(checks->Options(), options);
  checks->findChild<QPushButton*>("DefaultConditions")->click();
  QCOMPARE(checks->Options(), StructureOptions());
  QCOMPARE(QSettings().value("structureOptions/pcr/celsius").toDouble(), 60.0);
}

void ChecksWindowTest::TheWindowGoesWhileACheckRuns() {
  ChecksWindow* checks = OpenChecks();
  loopwright::test::Design(*form_, Example);
  QVERIFY(checks->Busy());
  // The design in flight ends before the reference set it reads goes (AddressSanitizer
  // would see it read after).
  form_.reset();
}

QTEST_MAIN(ChecksWindowTest)
#include "checks_window_test.moc"
