// Export as the window and the command line run it: through the Calc module loaded at run
// time.
#include "export/calc_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/run_time_error.h"
#include "export/spreadsheet_export.h"
#include "tests/export/calc_reader.h"
#include "tests/export/headless_office.h"
#include "tests/export/private_display.h"
#include "tests/export/scoped_environment.h"
#include "tests/support/run_time_error_check.h"
#include "tests/support/worked_example.h"

namespace loopwright {
namespace {

using namespace test;

// The window takes its export action as this function type.
static_assert(std::is_convertible_v<
              decltype(&ExportToSpreadsheet),
              std::function<void(const DesignWorkspace&, const std::string&, std::stop_token)>>);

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

// A design picked by name: the workbook takes the name as its title, shown and offered as
// the file name when it is first saved.
TEST(ExportToCalc, AWorkbookTakesTheTitleGiven) {
  if (!HeadlessOffice::Installed()) GTEST_SKIP() << "LibreOffice is not installed";
  HeadlessOffice office;
  const CalcReader reader(office.PipeName());
  CalcOptions options = office.Options();
  options.workbook_title = "hsa-miR-21-5p";
  ExportToCalc(WorkedDesign(), options);
  options.workbook_title.clear();
  ExportToCalc(WorkedDesign(), options);

  const std::vector<std::string> titles = reader.Titles();
  ASSERT_EQ(titles.size(), 2u);
  ASSERT_NE(std::find(titles.begin(), titles.end(), "hsa-miR-21-5p"), titles.end());
  const WorkbookView named = reader.Read("hsa-miR-21-5p");
  EXPECT_EQ(named.properties_title, "hsa-miR-21-5p");
  EXPECT_FALSE(named.has_location);
  const ExpectedCell& cell = WorkedCells().front();
  EXPECT_EQ(ToUtf8(named.cells[cell.row - 1][cell.column - 1]), ToUtf8(cell.value));
  // Without a title the office names the workbook as its own.
  const std::string other = titles[0] == "hsa-miR-21-5p" ? titles[1] : titles[0];
  EXPECT_EQ(reader.Read(other).properties_title, "");
}

// Two logins of the same user, each with a display and a profile of its own: each login's
// export starts and then reuses an office on its own display, and no workbook reaches the
// other login's office. A login whose profile is open in the other login's office is
// refused rather than have its workbook appear on the other display.
TEST(ExportToCalc, EachLoginOfTheUserGetsItsWorkbooksInAnOfficeOnItsOwnDisplay) {
  if (!HeadlessOffice::Installed() || !PrivateDisplay::Available()) {
    GTEST_SKIP() << "LibreOffice or Xvfb is not installed";
  }
  struct Login {
    PrivateDisplay display;
    std::filesystem::path config = NewOfficeFolder();
    CalcOptions options;

    ~Login() {
      EndOfficesUnder(config);
      std::error_code ignored;
      std::filesystem::remove_all(config, ignored);
    }
  };
  Login logins[2];
  const ScopedEnvironment environment({"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME"});
  const auto export_from = [&environment](const PrivateDisplay& display,
                                          const std::filesystem::path& config) {
    environment.Set("DISPLAY", display.Name().c_str());
    environment.Set("WAYLAND_DISPLAY", nullptr);
    environment.Set("XDG_CONFIG_HOME", config.c_str());
    const CalcOptions options = DefaultCalcOptions();
    try {
      ExportToCalc(WorkedDesign(), options);
    } catch (const RunTimeError&) {
      // An office cannot answer on a display whose server has gone.
      EXPECT_TRUE(display.Running()) << display.Name() << " ended during the export";
      throw;
    }
    return options;
  };
  logins[0].options = export_from(logins[0].display, logins[0].config);
  logins[1].options = export_from(logins[1].display, logins[1].config);
  export_from(logins[0].display, logins[0].config);
  EXPECT_RUN_TIME_ERROR(export_from(logins[1].display, logins[0].config),
                        OfficeOnAnotherDisplayError(logins[0].display.Name()));

  EXPECT_NE(logins[0].options.pipe_name, logins[1].options.pipe_name);
  for (const std::size_t workbooks : {2u, 1u}) {
    const Login& login = logins[workbooks == 2 ? 0 : 1];
    SCOPED_TRACE(login.display.Name());
    const CalcReader reader(login.options.pipe_name);
    const std::vector<std::string> titles = reader.Titles();
    ASSERT_EQ(titles.size(), workbooks);
    for (const std::string& title : titles) {
      const WorkbookView workbook = reader.Read(title);
      EXPECT_TRUE(workbook.visible);
      for (const ExpectedCell& cell : WorkedCells()) {
        EXPECT_EQ(ToUtf8(workbook.cells[cell.row - 1][cell.column - 1]), ToUtf8(cell.value));
      }
    }
    // The office's windows are on this login's display.
    EXPECT_NE(login.display.WindowNames().find(titles[0]), std::string::npos)
        << login.display.WindowNames();
  }
}

// LibreOffice installed while the program runs: an export after a failed load of the back
// end loads it.
TEST(LoadCalcServer, AFailedLoadIsTriedAgainOnTheNextExport) {
  std::filesystem::path built_module;
  for (const std::string& path : CalcModulePaths()) {
    if (std::filesystem::is_regular_file(path)) built_module = path;
  }
  ASSERT_FALSE(built_module.empty());
  const std::filesystem::path folder = NewOfficeFolder();
  const std::filesystem::path module = folder / built_module.filename();
  std::ofstream(module) << "a module whose office libraries are missing does not load\n";
  EXPECT_RUN_TIME_ERROR(LoadCalcServer(DefaultCalcOptions(), {module}),
                        SpreadsheetNotInstalledError().Kind());

  std::filesystem::copy_file(built_module, module,
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_NE(LoadCalcServer(DefaultCalcOptions(), {module}), nullptr);
  std::filesystem::remove_all(folder);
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
