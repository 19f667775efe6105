// Export as the window and the command line run it: through the Calc module loaded at run
// time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/run_time_error.h"
#include "export/spreadsheet_export.h"
#include "tests/export/calc_reader.h"
#include "tests/export/headless_office.h"
#include "tests/support/run_time_error_check.h"
#include "tests/support/worked_example.h"

namespace loopwright {
namespace {

using namespace test;

// The window takes its export action as this function type.
static_assert(std::is_convertible_v<decltype(&ExportToSpreadsheet),
                                    std::function<void(const DesignWorkspace&)>>);

TEST(ExportToCalc, WritesTheWorkedDesignThroughTheLoadedModule) {
  if (!HeadlessOffice::Installed()) GTEST_SKIP() << "LibreOffice is not installed";
  HeadlessOffice office;
  const CalcReader reader(office.PipeName());
  const auto before = reader.Titles();

  ExportToCalc(WorkedDesign(), office.Options());

  std::vector<std::string> added;
  for (const std::string& title : reader.Titles()) {
    if (std::find(before.begin(), before.end(), title) == before.end()) added.push_back(title);
  }
  ASSERT_EQ(added.size(), 1u);
  const WorkbookView workbook = reader.Read(added[0]);
  for (const ExpectedCell& cell : WorkedCells()) {
    EXPECT_EQ(ToUtf8(workbook.cells[cell.row - 1][cell.column - 1]), ToUtf8(cell.value));
  }
  EXPECT_EQ(workbook.used_rows, 10);
  EXPECT_EQ(workbook.used_columns, 5);
}

TEST(ExportToCalc, ErrorsOfTheModuleReachTheCallerWithTheirNumber) {
  CalcOptions options;
  options.pipe_name = "loopwright_test_nobody_listens";
  options.office_command = {"/bin/false"};
  EXPECT_RUN_TIME_ERROR(ExportToCalc(WorkedDesign(), options),
                        SpreadsheetNotStartedError("the office ended at start-up with status 1."));
}

}  // namespace
}  // namespace loopwright
