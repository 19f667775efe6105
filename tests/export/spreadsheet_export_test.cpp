#include "export/spreadsheet_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_time_error.h"
#include "export/calc_module.h"
#include "export/uno_message.h"
#include "tests/support/run_time_error_check.h"

namespace loopwright {
namespace {

TEST(LoadCalcServer, WithoutTheModuleExportSaysTheSpreadsheetApplicationIsNotInstalled) {
  EXPECT_RUN_TIME_ERROR(
      LoadCalcServer(DefaultCalcOptions(), {"/nonexistent/libloopwright_calc.so"}),
      SpreadsheetNotInstalledError());
}

TEST(LoadCalcServer, AModuleThatDoesNotLoadCountsAsNotInstalled) {
  // A file that is no library stands in for a module whose office libraries are missing.
  const std::string not_a_module = std::string(LOOPWRIGHT_TEST_SOURCE_DIR) + "/CMakeLists.txt";
  try {
    LoadCalcServer(DefaultCalcOptions(), {not_a_module});
    FAIL() << "a server from a file that is no module";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.Kind(), SpreadsheetNotInstalledError().Kind());
    EXPECT_NE(error.Description().find(not_a_module), std::string::npos) << "says why";
  }
}

TEST(WithoutSourceLocation, DropsWhereInTheOfficeSourcesAnErrorWasRaised) {
  struct Case {
    const char* message;
    const char* expected;
  };
  const Case cases[] = {
      {"Binary URP bridge already disposed at ./binaryurp/source/bridge.cxx:1048",
       "Binary URP bridge already disposed"},
      {"at ./sc/source/ui/unoobj/cellsuno.cxx:4629", ""},
      {"Connector : couldn't connect to pipe \"x\": 10 at ./io/source/connector/connector.cxx:94",
       "Connector : couldn't connect to pipe \"x\": 10"},
      {"no worksheet at index 3", "no worksheet at index 3"},
      {"", ""},
  };
  for (const Case& test : cases) EXPECT_EQ(WithoutSourceLocation(test.message), test.expected);
}

}  // namespace
}  // namespace loopwright
