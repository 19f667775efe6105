/*
 * Runs the Calc export against a real headless office and checks the result through a separate
 * CalcReader connection. The suite starts one office and one reader if LibreOffice is installed;
 * otherwise every test in the suite is skipped. Tests compare the workbook titles before and after
 * an export to find the workbooks it added. InterceptingServer wraps the real server so a test can
 * act on the office at a chosen point: right after the workbook is added, or before a chosen
 * PutCell. Other suites start offices of their own to test a killed office, a restart and start-up
 * failures under a one-second connection bound.
 */
#include "export/calc_server.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/run_time_error.h"
#include "export/export_procedure.h"
#include "tests/export/calc_reader.h"
#include "tests/export/headless_office.h"
#include "tests/support/run_time_error_check.h"
#include "tests/support/worked_example.h"

namespace loopwright {
namespace {

using namespace test;

// Keeps the titles of after that are missing from before, in after's order. A new workbook whose
// title was already present before is not counted.
std::vector<std::string> NewTitles(const std::vector<std::string>& before,
                                   const std::vector<std::string>& after) {
  std::vector<std::string> added;
  for (const std::string& title : after) {
    if (std::find(before.begin(), before.end(), title) == before.end()) added.push_back(title);
  }
  return added;
}

void ExpectWorkedDesignCells(const WorkbookView& workbook) {
  // Cells without a worked value are expected to be empty Text.
  std::vector<std::vector<Text>> expected(10, std::vector<Text>(5));
  for (const ExpectedCell& cell : WorkedCells()) {
    // Worked cells are 1-based, so row 1, column 1 lands at [0][0].
    expected[cell.row - 1][cell.column - 1] = cell.value;
  }
  for (std::size_t row = 0; row < expected.size(); ++row) {
    for (std::size_t column = 0; column < 5; ++column) {
      // The failure message gives the position 1-based, matching the worked cells.
      EXPECT_EQ(ToUtf8(workbook.cells[row][column]), ToUtf8(expected[row][column]))
          << "row " << row + 1 << ", column " << column + 1;
    }
  }
  // Together these also require some cell in row 10 and some cell in column E to be used.
  EXPECT_EQ(workbook.used_rows, 10) << "no cell below row 10 is touched";
  EXPECT_EQ(workbook.used_columns, 5) << "no cell right of column E is touched";
}

/// Passes every call on to the Calc server and lets a test act on the office at chosen
/// points: after the workbook is added, and before a chosen cell is put.
class InterceptingServer final : public AutomationServer {
 public:
  explicit InterceptingServer(std::unique_ptr<AutomationServer> inner) : inner_(std::move(inner)) {}

  std::function<void()> after_add_workbook = [] {};
  // puts_ counts up from zero and never equals -1, so by default no put is intercepted.
  int put_to_intercept = -1;
  std::function<void()> before_put = [] {};

  ServerObject CreateApplication() override { return inner_->CreateApplication(); }
  ServerObject Workbooks(ServerObject application) override {
    return inner_->Workbooks(application);
  }
  ServerObject AddWorkbook(ServerObject workbooks) override {
    const ServerObject workbook = inner_->AddWorkbook(workbooks);
    // Runs after the inner call returns, so the new workbook already exists in the office when the
    // hook acts on it.
    after_add_workbook();
    return workbook;
  }
  void SetVisible(ServerObject application, bool visible) override {
    inner_->SetVisible(application, visible);
  }
  ServerObject Worksheets(ServerObject application) override {
    return inner_->Worksheets(application);
  }
  ServerObject WorksheetByName(ServerObject worksheets, const Text& name) override {
    return inner_->WorksheetByName(worksheets, name);
  }
  ServerObject Cells(ServerObject worksheet) override { return inner_->Cells(worksheet); }
  void PutCell(ServerObject range, std::int16_t row, std::int16_t column,
               const Text& value) override {
    // The count is compared before it is increased, so a value of 9 fires before the tenth
    // PutCell. PutNumber calls are not counted.
    if (puts_++ == put_to_intercept) before_put();
    inner_->PutCell(range, row, column, value);
  }
  void PutNumber(ServerObject range, std::int16_t row, std::int16_t column, double value) override {
    inner_->PutNumber(range, row, column, value);
  }
  void Release(ServerObject object) noexcept override { inner_->Release(object); }

 private:
  std::unique_ptr<AutomationServer> inner_;
  int puts_ = 0;
};

/// One headless office serves every test of the suite that leaves it running.
class CalcExport : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // When LibreOffice is absent, office_ stays null and SetUp skips every test; the later deletes
    // of null pointers do nothing.
    if (!HeadlessOffice::Installed()) return;
    office_ = new HeadlessOffice;
    // Created after the office so that the pipe it waits on is being served.
    reader_ = new CalcReader(office_->PipeName());
  }
  static void TearDownTestSuite() {
    // The reader goes first, so its connection ends while the office it talks to is still running.
    delete reader_;
    delete office_;
  }
  void SetUp() override {
    if (office_ == nullptr) GTEST_SKIP() << "LibreOffice is not installed";
  }

  static HeadlessOffice* office_;
  static CalcReader* reader_;
};

HeadlessOffice* CalcExport::office_ = nullptr;
CalcReader* CalcExport::reader_ = nullptr;

TEST_F(CalcExport, WritesTheWorkedDesignIntoANewUntitledUnsavedWorkbook) {
  const auto before = reader_->Titles();
  const auto server = MakeCalcServer(office_->Options());
  RunExport(*server, WorkedDesign());

  const auto added = NewTitles(before, reader_->Titles());
  // Any workbook left open by an earlier test is already in before, so exactly one new title is
  // expected here.
  ASSERT_EQ(added.size(), 1u);
  const WorkbookView workbook = reader_->Read(added[0]);
  // rfind with position 0 tests only for a prefix. The workbook is left open, so later tests find
  // it in their before lists.
  EXPECT_EQ(workbook.title.rfind("Untitled", 0), 0u) << workbook.title;
  EXPECT_FALSE(workbook.has_location) << "never saved";
  EXPECT_TRUE(workbook.modified) << "left with unsaved changes";
  EXPECT_FALSE(workbook.visible) << "kept hidden, as asked";
  ExpectWorkedDesignCells(workbook);
}

TEST_F(CalcExport, WritesATableWithNumbersAsNumbersAndTextsAsTheyAre) {
  const auto before = reader_->Titles();
  const auto server = MakeCalcServer(office_->Options());
  // Row 3 reaches column 3 and skips column 2 with an empty value, which gives a used area of 3 by
  // 3.
  RunTableExport(*server, {{Text(u"name"), Text(u"Tm")},
                           {Text(u"hsa-miR-21-5p"), 59.4},
                           {Text(u"22"), std::monostate{}, -0.25}});

  const auto added = NewTitles(before, reader_->Titles());
  ASSERT_EQ(added.size(), 1u);
  const WorkbookView workbook = reader_->Read(added[0]);
  EXPECT_EQ(workbook.used_rows, 3);
  EXPECT_EQ(workbook.used_columns, 3);
  EXPECT_EQ(workbook.cells[1][0], u"hsa-miR-21-5p");
  EXPECT_EQ(workbook.cells[1][1], u"59.4");
  EXPECT_EQ(workbook.cells[2][2], u"-0.25");
  const std::vector<std::vector<bool>> numeric = {{false, false, false, false, false},
                                                  {false, true, false, false, false},
                                                  {false, false, true, false, false}};
  // Only the first three rows are compared; the text "22" must stay a text rather than become a
  // number.
  EXPECT_EQ(std::vector(workbook.numeric.begin(), workbook.numeric.begin() + 3), numeric)
      << "the text 22 stays a text, the numbers are numbers";
  // Closed so that it does not appear in later tests' title lists.
  reader_->Close(added[0]);
}

TEST_F(CalcExport, ShowsTheWorkbookWhenTheOfficeCanShowWindows) {
  // Skipped when this window plug-in file is absent from this path.
  if (!std::filesystem::exists("/usr/lib/libreoffice/program/libvclplug_genlo.so")) {
    GTEST_SKIP() << "this LibreOffice is built without windows";
  }
  const auto before = reader_->Titles();
  CalcOptions options = office_->Options();
  options.hidden = false;
  RunExport(*MakeCalcServer(options), WorkedDesign());

  const auto added = NewTitles(before, reader_->Titles());
  ASSERT_EQ(added.size(), 1u);
  const WorkbookView workbook = reader_->Read(added[0]);
  EXPECT_TRUE(workbook.visible);
  ExpectWorkedDesignCells(workbook);
}

TEST_F(CalcExport, TwoExportsGiveTwoWorkbooksWithTheSameCells) {
  const auto before = reader_->Titles();
  const DesignWorkspace workspace = WorkedDesign();
  RunExport(*MakeCalcServer(office_->Options()), workspace);
  // Each export uses its own server. Their workbooks need different titles, or NewTitles cannot
  // count two.
  RunExport(*MakeCalcServer(office_->Options()), workspace);

  const auto added = NewTitles(before, reader_->Titles());
  ASSERT_EQ(added.size(), 2u);
  for (const std::string& title : added) {
    SCOPED_TRACE(title);
    ExpectWorkedDesignCells(reader_->Read(title));
  }
}

TEST_F(CalcExport, FindsTheFirstSheetOfANewWorkbookUnderItsLocalizedName) {
  const auto before = reader_->Titles();
  InterceptingServer server(MakeCalcServer(office_->Options()));
  std::string title;
  server.after_add_workbook = [&] {
    // Runs right after AddWorkbook, before the export looks up its worksheet. at(0) throws if no
    // new title has appeared.
    title = NewTitles(before, reader_->Titles()).at(0);
    reader_->RenameFirstSheet(title, u"工作表1");
  };
  RunExport(server, WorkedDesign());

  const WorkbookView workbook = reader_->Read(title);
  EXPECT_EQ(workbook.first_sheet_name, "工作表1");
  ExpectWorkedDesignCells(workbook);
}

TEST_F(CalcExport, LooksUpWorksheetsByNameLetterCaseAside) {
  struct Case {
    const char16_t* name;
    std::optional<RunTimeError> error;
  };
  const Case cases[] = {
      {u"sheet1", std::nullopt},
      {u"SHEET1", std::nullopt},
      {u"Sheet2", WorksheetNotFoundError("Sheet2")},
  };
  // Drives the server directly rather than through RunExport, so each lookup can be checked on its
  // own.
  const auto server = MakeCalcServer(office_->Options());
  const ServerObject application = server->CreateApplication();
  const ServerObject workbooks = server->Workbooks(application);
  const ServerObject workbook = server->AddWorkbook(workbooks);
  for (const Case& test : cases) {
    SCOPED_TRACE(ToUtf8(test.name));
    const ServerObject worksheets = server->Worksheets(application);
    if (!test.error) {
      // A lookup that succeeds returns a reference that must be released.
      server->Release(server->WorksheetByName(worksheets, test.name));
    } else {
      EXPECT_RUN_TIME_ERROR(server->WorksheetByName(worksheets, test.name), *test.error);
    }
    // A fresh worksheets collection is taken and released for each case.
    server->Release(worksheets);
  }
  // Released newest first, the reverse of the order they were acquired. The workbook itself stays
  // open in the shared office.
  for (const ServerObject object : {workbook, workbooks, application}) server->Release(object);
}

TEST_F(CalcExport, WorkbookClosedDuringTheExportEndsItWithAClearError) {
  const auto before = reader_->Titles();
  InterceptingServer server(MakeCalcServer(office_->Options()));
  // Closes the new workbook before the tenth PutCell, after nine cells have been written.
  server.put_to_intercept = 9;
  server.before_put = [&] { reader_->Close(NewTitles(before, reader_->Titles()).at(0)); };
  EXPECT_RUN_TIME_ERROR(RunExport(server, WorkedDesign()), WorkbookClosedError());
  // The closed workbook must no longer be listed.
  EXPECT_TRUE(NewTitles(before, reader_->Titles()).empty());
}

TEST(CalcExportOfficeEnded, OfficeKilledDuringTheExportGivesConnectionLost) {
  if (!HeadlessOffice::Installed()) GTEST_SKIP() << "LibreOffice is not installed";
  // Uses an office of its own, since killing the shared one would break the rest of the suite.
  HeadlessOffice office;
  const CalcReader reader(office.PipeName());
  InterceptingServer server(MakeCalcServer(office.Options()));
  server.put_to_intercept = 9;
  server.before_put = [&] { office.Kill(); };
  EXPECT_RUN_TIME_ERROR(RunExport(server, WorkedDesign()), SpreadsheetConnectionLostError());

  // The program goes on, and the next export reaches the office started anew.
  HeadlessOffice restarted;
  const CalcReader reader_of_restarted(restarted.PipeName());
  RunExport(*MakeCalcServer(restarted.Options()), WorkedDesign());
  const auto titles = reader_of_restarted.Titles();
  // The restarted office is fresh, so the export's workbook is its only one.
  ASSERT_EQ(titles.size(), 1u);
  ExpectWorkedDesignCells(reader_of_restarted.Read(titles[0]));
}

// Starting fails fast when the office cannot run, and within the bound when it never answers.
TEST(CalcExportStart, FailsAtTheFirstStepWhenTheOfficeCannotBeReached) {
  struct Case {
    std::vector<std::string> office_command;
    RunTimeError error;
  };
  const Case cases[] = {
      {{"/nonexistent/soffice"}, SpreadsheetNotInstalledError()},
      {{"/bin/false"}, SpreadsheetNotStartedError("the office ended at start-up with status 1.")},
      {{"/bin/sleep", "5"},
       SpreadsheetNotStartedError("it did not answer within 1 s (nothing answered).")},
      {{}, SpreadsheetNotStartedError("it did not answer within 1 s (nothing answered).")},
  };
  for (const Case& test : cases) {
    // The expected error's description names the case in failure output.
    SCOPED_TRACE(test.error.Description());
    CalcOptions options;
    // No office listens on this pipe, so no case can connect to a stray one.
    options.pipe_name = "loopwright_test_nobody_listens";
    options.office_command = test.office_command;
    // The one-second bound keeps the cases that time out short, and it appears in their expected
    // messages.
    options.connect_bound = std::chrono::seconds(1);
    EXPECT_RUN_TIME_ERROR(RunExport(*MakeCalcServer(options), WorkedDesign()), test.error);
  }
}

TEST(CalcExportStart, AnOfficeThatNeverAnswersIsEndedAfterTheBound) {
  const std::filesystem::path folder = NewOfficeFolder();
  const std::filesystem::path pid_file = folder / "pid";
  CalcOptions options;
  options.pipe_name = "loopwright_test_nobody_listens";
  // Stands in for an office that starts and never opens its pipe, and for the process it
  // starts in its session.
  options.office_command = {"/bin/sh", "-c",
                            "sleep 60 & echo $$ $! > '" + pid_file.string() + "'; wait"};
  options.connect_bound = std::chrono::seconds(1);
  EXPECT_RUN_TIME_ERROR(
      RunExport(*MakeCalcServer(options), WorkedDesign()),
      SpreadsheetNotStartedError("it did not answer within 1 s (nothing answered)."));

  pid_t office = 0;
  pid_t started_by_office = 0;
  // Both pids stay 0 if the file was never written, and the assertion below catches that.
  std::ifstream(pid_file) >> office >> started_by_office;
  ASSERT_NE(office, 0);
  // kill with signal 0 only probes for the process. A zombie would still answer, so -1 shows the
  // shell was both ended and reaped.
  EXPECT_EQ(kill(office, 0), -1) << "the office is ended and reaped";
  // Polls up to 50 times at 100 ms, about 5 s, because the sleep may end a little after its
  // parent.
  for (int wait = 0; wait < 50 && kill(started_by_office, 0) == 0; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(kill(started_by_office, 0), -1) << "what it started is ended too";
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace loopwright
