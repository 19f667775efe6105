#include "export/spreadsheet_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/calc_module.h"
#include "export/export_errors.h"
#include "export/uno_message.h"

namespace loopwright {
namespace {

TEST(LoadCalcServer, WithoutTheModuleExportSaysTheSpreadsheetApplicationIsNotInstalled) {
  try {
    LoadCalcServer(DefaultCalcOptions(), {"/nonexistent/libloopwright_calc.so"});
    FAIL() << "a server without its module";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.Number(), 429);
    EXPECT_EQ(error.Description(),
              "The spreadsheet application is not installed: LibreOffice Calc was not found. "
              "Install LibreOffice Calc (Debian package libreoffice-calc) to export designs.");
  }
}

TEST(LoadCalcServer, AModuleThatDoesNotLoadCountsAsNotInstalled) {
  // A file that is no library stands in for a module whose office libraries are missing.
  const std::string not_a_module = std::string(LOOPWRIGHT_TEST_SOURCE_DIR) + "/CMakeLists.txt";
  try {
    LoadCalcServer(DefaultCalcOptions(), {not_a_module});
    FAIL() << "a server from a file that is no module";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.Number(), 429);
    EXPECT_EQ(error.Description().rfind(SpreadsheetNotInstalledError().Description(), 0), 0u);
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
