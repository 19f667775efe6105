// The panel window driven as a user drives it: a list pasted or a file opened, designed,
// checked as a pool and saved; each shown value compared with the engine's own.
#include "ui/panel_window.h"

#include <zlib.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "batch/design_table.h"
#include "batch/pool_check.h"
#include "batch/record_design.h"
#include "batch/reference_source.h"
#include "batch/xlsx_sheet.h"
#include "batch/zip_archive.h"
#include "thermo/thermo_parameters.h"
#include "ui/application_setup.h"
#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

namespace {

/// Twenty human microRNAs as the registry has them, in RNA letters.
constexpr const char* Panel[][2] = {
    {"hsa-let-7a-5p", "UGAGGUAGUAGGUUGUAUAGUU"},    {"hsa-miR-21-5p", "UAGCUUAUCAGACUGAUGUUGA"},
    {"hsa-miR-16-5p", "UAGCAGCACGUAAAUAUUGGCG"},    {"hsa-miR-155-5p", "UUAAUGCUAAUCGUGAUAGGGGUU"},
    {"hsa-miR-92a-3p", "UAUUGCACUUGUCCCGGCCUGU"},   {"hsa-miR-126-3p", "UCGUACCGUGAGUAAUAAUGCG"},
    {"hsa-miR-143-3p", "UGAGAUGAAGCACUGUAGCUC"},    {"hsa-miR-145-5p", "GUCCAGUUUUCCCAGGAAUCCCU"},
    {"hsa-miR-122-5p", "UGGAGUGUGACAAUGGUGUUUG"},   {"hsa-miR-1-3p", "UGGAAUGUAAAGAAGUAUGUAU"},
    {"hsa-miR-133a-3p", "UUUGGUCCCCUUCAACCAGCUG"},  {"hsa-miR-206", "UGGAAUGUAAGGAAGUGUGUGG"},
    {"hsa-miR-200c-3p", "UAAUACUGCCGGGUAAUGAUGGA"}, {"hsa-miR-223-3p", "UGUCAGUUUGUCAAAUACCCCA"},
    {"hsa-miR-146a-5p", "UGAGAACUGAAUUCCAUGGGUU"},  {"hsa-miR-17-5p", "CAAAGUGCUUACAGUGCAGGUAG"},
    {"hsa-miR-20a-5p", "UAAAGUGCUUAUAGUGCAGGUAG"},  {"hsa-miR-375-3p", "UUUGUUCGUUCGGCUCGCGUGA"},
    {"hsa-miR-34a-5p", "UGGCAGUGUCUUAGCUGGUUGU"},   {"hsa-miR-451a", "AAACCGUUACCAUUACUGAGUU"},
};

/// The window's columns: name, microRNA, forward primer, forward Tm, warnings,
/// cross-reactivity, RT and reverse primers.
enum Column {
  // Values count from 0 in this order, so TmColumn is 3 and RtColumn is 6. They index the window's
  // table, whose order differs from DesignColumn's.
  NameColumn,
  MirnaColumn,
  ForwardColumn,
  TmColumn,
  Warnings,
  CrossReactivityColumn,
  RtColumn,
  ReverseColumn
};

// Looks up a child by object name. qFatal ends the process when it is missing, so callers never
// get a null pointer.
template <class Widget>
Widget* Control(const PanelWindow& window, const char* name) {
  auto* const widget = window.findChild<Widget*>(name);
  if (widget == nullptr) qFatal("the panel window has no %s", name);
  return widget;
}

/// The engine's outcome of a record, designed as the window designs it.
class Engine {
 public:
  // The reference set may be absent. Cross-reactivity checking and the species are set only when
  // it has an "hsa" entry. The structure checker is passed by address, so settings_ points into
  // this same object.
  Engine() : checker_(thermo::ThermoParameters::Load(), StructureOptions{}) {
    settings_.names = reference_.Get();
    if (settings_.names != nullptr && settings_.names->FindSpecies("hsa") != nullptr) {
      settings_.specificity = settings_.names;
      settings_.species = "hsa";
    }
    settings_.structures = &checker_;
  }
  // Each call designs into a fresh outcome, so earlier records do not leak into the result.
  DesignOutcome Design(const SequenceRecord& record) const {
    DesignOutcome outcome;
    DesignRecord(record, settings_, outcome);
    return outcome;
  }
  const StructureOptions& Options() const { return checker_.Options(); }
  bool ChecksCrossReactivity() const { return settings_.specificity != nullptr; }

 private:
  ReferenceSource reference_;
  DesignStructureChecker checker_;
  RecordDesignSettings settings_;
};

// A missing item reads as an empty string, so empty cells compare equal to "".
QString Shown(const QTableWidget& table, int row, int column) {
  const QTableWidgetItem* item = table.item(row, column);
  return item == nullptr ? QString() : item->text();
}

// std::get throws if the cell does not hold a string, which is why the Tm cell is read as a double
// elsewhere.
QString CellText(const DesignTableRow& row, DesignColumn column) {
  return QString::fromStdString(std::get<std::string>(row[static_cast<std::size_t>(column)]));
}

// Polls, processing events, for up to 120 seconds until the window reports that designing has
// stopped.
void WaitUntilDesigned(const PanelWindow& window) {
  QTRY_VERIFY_WITH_TIMEOUT(!window.Designing(), 120'000);
}

}  // namespace

class PanelWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(*qApp); }

  void DesignsTwentyChecksThePoolAndSavesAWorkbookReadBack() {
    PanelWindow window;
    window.show();
    QString fasta;
    // Builds a FASTA text with one ">name" line and one sequence line per entry.
    for (const auto& [name, sequence] : Panel) fasta += QString(">%1\n%2\n").arg(name, sequence);
    Paste(Control<QPlainTextEdit>(window, "ListBox"), fasta);
    Click(Control<QPushButton>(window, "DesignButton"));
    WaitUntilDesigned(window);

    const Engine engine;
    const auto& table = *Control<QTableWidget>(window, "DesignTable");
    QCOMPARE(table.rowCount(), 20);
    std::vector<PoolAssay> assays;
    DesignTableRow expected;
    for (int i = 0; i < 20; ++i) {
      // The engine designs the same name and sequence on its own, and the window's row must match
      // that outcome.
      const DesignOutcome outcome = engine.Design({Panel[i][0], "", Panel[i][1]});
      QVERIFY(!outcome.refusal);
      // expected is refilled for each row.
      FillDesignTableRow(outcome, expected);
      QCOMPARE(Shown(table, i, NameColumn), QString(Panel[i][0]));
      QCOMPARE(Shown(table, i, RtColumn), CellText(expected, DesignColumn::RtPrimer));
      QCOMPARE(Shown(table, i, ForwardColumn), CellText(expected, DesignColumn::ForwardPrimer));
      QCOMPARE(Shown(table, i, ReverseColumn), CellText(expected, DesignColumn::ReversePrimer));
      QCOMPARE(Shown(table, i, Warnings), CellText(expected, DesignColumn::StructureWarnings));
      QCOMPARE(Shown(table, i, CrossReactivityColumn),
               CellText(expected, DesignColumn::CrossReactivity));
      // The Tm is a number, not a text, so that it sorts and copies as one.
      const QVariant tm = table.item(i, TmColumn)->data(Qt::DisplayRole);
      QCOMPARE(tm.typeId(), QMetaType::Double);
      QCOMPARE(tm.toDouble(),
               std::get<double>(expected[static_cast<std::size_t>(DesignColumn::ForwardTm)]));
      assays.push_back(PoolAssayOf(outcome));
    }
    // The family of miR-17 meets its primers, where a reference set is installed.
    if (engine.ChecksCrossReactivity()) {
      // Row 15's cross-reactivity must name row 16's entry. This check runs only when specificity
      // checking is on.
      QVERIFY(Shown(table, 15, CrossReactivityColumn).contains("hsa-miR-20a-5p"));
    }

    // The pool check: the heat map shows each two assays' highest Tm, the split the engine's.
    Control<QSpinBox>(window, "PoolSizeBox")->setValue(8);
    Click(Control<QPushButton>(window, "PoolButton"));
    // The expected report and split are computed with the same parameters and structure options
    // the engine uses.
    const PoolReport report =
        PoolChecker(thermo::ThermoParameters::Load(), engine.Options()).Check(assays, false, 2);
    const std::vector<std::size_t> pools = SplitPools(report, 8);
    const auto& heat_map = *Control<QTableWidget>(window, "HeatMap");
    QCOMPARE(heat_map.rowCount(), 20);
    QCOMPARE(heat_map.columnCount(), 20);
    QCOMPARE(heat_map.horizontalHeaderItem(1)->text(), QString(Panel[1][0]));
    for (int i = 0; i < 20; ++i) {
      for (int j = 0; j < 20; ++j) {
        if (i == j) continue;
        const auto at = [](int k) { return static_cast<std::size_t>(k); };
        // The diagonal is skipped. Each other cell is the worst Tm with one decimal, so a WorstTm
        // of 41.27 must read "41.3".
        QCOMPARE(Shown(heat_map, i, j), QString::number(report.WorstTm(at(i), at(j)), 'f', 1));
      }
    }
    const auto& pool_table = *Control<QTableWidget>(window, "PoolTable");
    QCOMPARE(pool_table.rowCount(), 20);
    for (int i = 0; i < 20; ++i) {
      // Column 1 of the pool table holds each assay's pool from SplitPools, in row order.
      QCOMPARE(Shown(pool_table, i, 1), QString::number(pools[static_cast<std::size_t>(i)]));
    }
    // With a pool size of 8, the highest pool number among these twenty is 3.
    QCOMPARE(*std::max_element(pools.begin(), pools.end()), std::size_t{3});

    // The workbook read back: the design table's header, then the rows as the window shows them.
    QTemporaryDir folder;
    // The temporary folder, and the workbook in it, are removed when the test ends.
    const QString path = folder.filePath("panel.xlsx");
    window.SaveWorkbook(path);
    XlsxSheet sheet(ZipArchive::OpenFile(path.toStdString(), "panel.xlsx"));
    std::vector<std::string> cells;
    QVERIFY(sheet.NextRow(cells));
    const auto header = DesignTableHeader(true);
    // The first sheet row must be the full header.
    QCOMPARE(cells, std::vector<std::string>(header.begin(), header.end()));
    for (int i = 0; i < 20; ++i) {
      QVERIFY(sheet.NextRow(cells));
      QCOMPARE(QString::fromStdString(cells[static_cast<std::size_t>(DesignColumn::Name)]),
               Shown(table, i, NameColumn));
      QCOMPARE(QString::fromStdString(cells[static_cast<std::size_t>(DesignColumn::ForwardPrimer)]),
               Shown(table, i, ForwardColumn));
      // The Tm read back from text must equal the window's double exactly.
      QCOMPARE(std::stod(cells[static_cast<std::size_t>(DesignColumn::ForwardTm)]),
               table.item(i, TmColumn)->data(Qt::DisplayRole).toDouble());
    }
    // Exactly twenty data rows follow the header.
    QVERIFY(!sheet.NextRow(cells));
  }

  void CancelStopsALongListAndTheWindowDesignsAgain() {
    PanelWindow window;
    window.show();
    // Far more records than the few in flight at a time.
    QString list;
    // Cycles through the twenty sequences, without names, 1000 times each.
    for (int i = 0; i < 20000; ++i) list += QString(Panel[i % 20][1]) + "\n";
    Paste(Control<QPlainTextEdit>(window, "ListBox"), list);
    auto* const design = Control<QPushButton>(window, "DesignButton");
    auto* const cancel = Control<QPushButton>(window, "CancelButton");
    const auto& table = *Control<QTableWidget>(window, "DesignTable");
    Click(design);
    QVERIFY(window.Designing());
    QVERIFY(!design->isEnabled());
    // Waits for at least one result, so the cancel lands in a run that is already under way.
    QTRY_VERIFY(table.rowCount() > 0);
    Click(cancel);
    // Cancel takes effect at once: the window is no longer designing when the click returns.
    QVERIFY(!window.Designing());
    const int kept = table.rowCount();
    QVERIFY(kept < 20000);
    QVERIFY(Control<QLabel>(window, "StatusLabel")->text().startsWith("已取消"));
    // After the wait no late result may add a row.
    QTest::qWait(100);
    QCOMPARE(table.rowCount(), kept);
    QVERIFY(design->isEnabled());
    QVERIFY(!cancel->isEnabled());

    // Selecting everything first makes the paste replace the list rather than add to it.
    QTest::keySequence(Control<QPlainTextEdit>(window, "ListBox"), QKeySequence::SelectAll);
    Paste(Control<QPlainTextEdit>(window, "ListBox"), QString(Panel[0][1]) + "\n" + Panel[1][1]);
    Click(design);
    WaitUntilDesigned(window);
    // A new run replaces the cancelled table's rows instead of adding to them.
    QCOMPARE(table.rowCount(), 2);

    // Closing the window cancels too.
    QTest::keySequence(Control<QPlainTextEdit>(window, "ListBox"), QKeySequence::SelectAll);
    Paste(Control<QPlainTextEdit>(window, "ListBox"), list);
    Click(design);
    QVERIFY(window.Designing());
    window.close();
    QVERIFY(!window.Designing());
  }

  void AFileOfAnyEncodingIsReadAndABadRecordShowsItsRefusalInItsRow() {
    // A gzip-compressed CSV in GB18030, as a Chinese spreadsheet saves it: 微小RNA-21 and
    // 坏记录 in the name column.
    const std::string csv =
        "name,sequence\r\n"
        "\xce\xa2\xd0\xa1RNA-21,UAGCUUAUCAGACUGAUGUUGA\r\n"
        "\xbb\xb5\xbc\xc7\xc2\xbc,UAGCUUAXCAGACUGAUGUUGA\r\n"
        "let-7a,TGAGGTAGTAGGTTGTATAGTT\r\n";
    QTemporaryDir folder;
    const std::string path = folder.filePath("panel.csv.gz").toStdString();
    gzFile file = gzopen(path.c_str(), "wb");
    QVERIFY(file != nullptr);
    // gzwrite returns the bytes written, and it takes an unsigned length.
    QCOMPARE(gzwrite(file, csv.data(), static_cast<unsigned>(csv.size())),
             static_cast<int>(csv.size()));
    // Closing must succeed so that the compressed file is complete before the window reads it.
    QCOMPARE(gzclose(file), Z_OK);

    PanelWindow window;
    window.show();
    // Opening the file starts the design by itself; no button is clicked.
    window.OpenFile(QString::fromStdString(path));
    WaitUntilDesigned(window);
    const auto& table = *Control<QTableWidget>(window, "DesignTable");
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(Shown(table, 0, NameColumn), QString("微小RNA-21"));
    QCOMPARE(Shown(table, 1, NameColumn), QString("坏记录"));
    QCOMPARE(Shown(table, 2, MirnaColumn), QString("UGAGGUAGUAGGUUGUAUAGUU"));

    // The engine's refusal for the same record gives the exact message the window must show in the
    // red warnings cell. The row has no forward primer, while the next row is still designed.
    const DesignOutcome refused = Engine().Design({"坏记录", "", "UAGCUUAXCAGACUGAUGUUGA"});
    QVERIFY(refused.refusal);
    QCOMPARE(Shown(table, 1, Warnings), QString::fromStdString(refused.refusal->message));
    QCOMPARE(table.item(1, Warnings)->foreground().color(), QColor(Qt::red));
    QVERIFY(Shown(table, 1, ForwardColumn).isEmpty());
    QVERIFY(!Shown(table, 2, ForwardColumn).isEmpty());
    // The status text must count the one refused record.
    QVERIFY(Control<QLabel>(window, "StatusLabel")->text().contains("拒绝 1 条"));
  }
};

// QTEST_MAIN runs every private slot, and the moc include is needed for the Q_OBJECT class
// declared in this source file.
QTEST_MAIN(PanelWindowTest)
#include "panel_window_test.moc"
