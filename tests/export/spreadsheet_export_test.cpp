/*
 * Tests the export's parts that run without an office. They cover loading the Calc module, naming
 * the pipe of an office session, building the options and command line that start an office for a
 * session, reading the current session from the environment, and trimming source locations from
 * office error messages. The environment test changes variables through ScopedEnvironment, so they
 * are restored when it ends.
 */
#include "export/spreadsheet_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/run_time_error.h"
#include "export/calc_module.h"
#include "export/uno_message.h"
#include "tests/export/scoped_environment.h"
#include "tests/support/run_time_error_check.h"

namespace loopwright {
namespace {

TEST(LoadCalcServer, WithoutTheModuleExportSaysTheSpreadsheetApplicationIsNotInstalled) {
  // A module path that does not exist must give the not-installed error, not some other failure.
  EXPECT_RUN_TIME_ERROR(
      LoadCalcServer(DefaultCalcOptions(), {"/nonexistent/libloopwright_calc.so"}),
      SpreadsheetNotInstalledError());
}

TEST(LoadCalcServer, AModuleThatDoesNotLoadCountsAsNotInstalled) {
  // A file that is no library stands in for a module whose office libraries are missing.
  const std::string not_a_module = std::string(LOOPWRIGHT_TEST_SOURCE_DIR) + "/CMakeLists.txt";
  try {
    LoadCalcServer(DefaultCalcOptions(), {not_a_module});
    // Reached only when LoadCalcServer returns instead of throwing.
    FAIL() << "a server from a file that is no module";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.Kind(), SpreadsheetNotInstalledError().Kind());
    // The description must name the file that failed to load.
    EXPECT_NE(error.Description().find(not_a_module), std::string::npos) << "says why";
  }
}

TEST(SessionPipeName, TellsApartEveryUserDisplayAndProfile) {
  const OfficeSession first{1000, ":0", "", "/home/ana/.config/libreoffice/4"};
  struct Case {
    const char* differs_in;
    OfficeSession session;
  };
  // Each case changes one field of first. The last case keeps every character but moves "/home"
  // from the profile into the Wayland field, so the name must depend on where the fields split and
  // not only on their joined text.
  const Case others[] = {
      {"user", {1001, ":0", "", "/home/ana/.config/libreoffice/4"}},
      {"X display", {1000, ":1", "", "/home/ana/.config/libreoffice/4"}},
      {"Wayland display", {1000, ":0", "wayland-0", "/home/ana/.config/libreoffice/4"}},
      {"profile", {1000, ":0", "", "/home/ana/.config/libreoffice/5"}},
      {"fields joined otherwise", {1000, ":0", "/home", "/ana/.config/libreoffice/4"}},
  };
  const std::string name = SessionPipeName(first);
  // The name must be the same on every call for the same session.
  EXPECT_EQ(SessionPipeName(first), name) << "the same session finds its office again";
  for (const Case& other : others) {
    EXPECT_NE(SessionPipeName(other.session), name) << other.differs_in;
  }
  // The second session holds a host-qualified display, letters outside ASCII, a space, ';' and
  // ',', and ',' and ';' also separate parts of the accept argument; the pipe name may still
  // contain only letters, digits and '_'.
  for (const OfficeSession& session :
       {first, OfficeSession{0, "host:10.0", "wayland-1", "/tmp/李 明/profile;urp,x"}}) {
    const std::string pipe = SessionPipeName(session);
    EXPECT_TRUE(std::all_of(pipe.begin(), pipe.end(), [](char c) {
      // isalnum on a negative char is undefined, and bytes of UTF-8 letters are negative where
      // char is signed.
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    })) << pipe;
  }
}

TEST(CalcOptionsFor, StartsTheOfficeWithTheSessionsProfileOnTheSessionsPipe) {
  const OfficeSession session{1000, ":0", "", "/home/李 明/.config/libreoffice/4"};
  const CalcOptions options = CalcOptionsFor(session);
  EXPECT_EQ(options.pipe_name, SessionPipeName(session));
  // The profile path becomes a file URL whose non-ASCII letters and space are percent-encoded, and
  // the accept argument carries the same pipe name as options.
  const std::vector<std::string> command = {
      "/usr/lib/libreoffice/program/soffice",
      "-env:UserInstallation=file:///home/%E6%9D%8E%20%E6%98%8E/.config/libreoffice/4",
      "--nologo",
      "--norestore",
      "--nodefault",
      "--accept=pipe,name=" + options.pipe_name + ";urp;StarOffice.ComponentContext"};
  EXPECT_EQ(options.office_command, command);
}

TEST(CurrentOfficeSession, UsesTheProfileLibreOfficeWouldUse) {
  struct Case {
    const char* xdg_config_home;
    const char* home;
    const char* profile;
  };
  // An absolute XDG_CONFIG_HOME is used as it stands; when it is unset or relative, the profile
  // falls back to HOME/.config.
  const Case cases[] = {
      {"/srv/config", "/home/ana", "/srv/config/libreoffice/4"},
      {nullptr, "/home/ana", "/home/ana/.config/libreoffice/4"},
      {"relative/ignored", "/home/ana", "/home/ana/.config/libreoffice/4"},
  };
  // Restores all four variables when the test ends, whatever the cases set.
  const ScopedEnvironment saved({"XDG_CONFIG_HOME", "HOME", "DISPLAY", "WAYLAND_DISPLAY"});
  for (const Case& test : cases) {
    SCOPED_TRACE(test.profile);
    saved.Set("XDG_CONFIG_HOME", test.xdg_config_home);
    saved.Set("HOME", test.home);
    saved.Set("DISPLAY", ":7");
    // With WAYLAND_DISPLAY unset, the session holds an empty Wayland display.
    saved.Set("WAYLAND_DISPLAY", nullptr);
    const OfficeSession session = CurrentOfficeSession();
    EXPECT_EQ(session.profile, test.profile);
    EXPECT_EQ(session.display, ":7");
    EXPECT_EQ(session.wayland_display, "");
    EXPECT_EQ(session.user_id, getuid());
  }
}

TEST(WithoutSourceLocation, DropsWhereInTheOfficeSourcesAnErrorWasRaised) {
  struct Case {
    const char* message;
    const char* expected;
  };
  // A trailing " at ./path:line" is dropped, a message that is nothing but a location becomes
  // empty, and a message whose " at " is not followed by a source path is kept whole.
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
