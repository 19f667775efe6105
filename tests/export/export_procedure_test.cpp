#include "export/export_procedure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/export/scripted_server.h"
#include "tests/support/run_time_error_check.h"
#include "tests/support/worked_example.h"

namespace loopwright {
namespace {

using namespace test;

bool IsRelease(const std::string& entry) { return entry.rfind("Release(", 0) == 0; }

std::vector<std::string> Without(const std::vector<std::string>& log,
                                 bool (*predicate)(const std::string&)) {
  std::vector<std::string> kept;
  std::copy_if(log.begin(), log.end(), std::back_inserter(kept),
               [&](const std::string& entry) { return !predicate(entry); });
  return kept;
}

/// The whole conversation of a successful export of the worked design: application 1,
/// workbooks 2, workbook 3, worksheets 4, worksheet 5, then one range per cell.
std::vector<std::string> ExpectedConversation() {
  std::vector<std::string> script = {"CreateApplication() = 1",
                                     "Workbooks(1) = 2",
                                     "AddWorkbook(2) = 3",
                                     "Release(2)",
                                     "SetVisible(1, true)",
                                     "Worksheets(1) = 4",
                                     "WorksheetByName(4, sheet1) = 5",
                                     "Release(4)"};
  int range = 6;
  for (const ExpectedCell& cell : WorkedCells()) {
    const std::string id = std::to_string(range++);
    script.push_back("Cells(5) = " + id);
    script.push_back("PutCell(" + id + ", " + std::to_string(cell.row) + ", " +
                     std::to_string(cell.column) + ", " + ToUtf8(cell.value) + ")");
    script.push_back("Release(" + id + ")");
  }
  script.insert(script.end(), {"Release(5)", "Release(3)", "Release(1)"});
  return script;
}

TEST(RunExport, WritesTheTwentySevenCellsInTableOrderAndReleasesInOrder) {
  ScriptedServer server;
  RunExport(server, WorkedDesign());

  EXPECT_EQ(server.log, ExpectedConversation());
  std::map<std::pair<int, int>, Text> expected_sheet;
  for (const ExpectedCell& cell : WorkedCells()) {
    expected_sheet[{cell.row, cell.column}] = cell.value;
  }
  EXPECT_EQ(server.cells, expected_sheet) << "no other cell is touched";
}

TEST(RunTableExport, PutsTextsAndNumbersRowByRowAndLeavesEmptyCellsUntouched) {
  ScriptedServer server;
  RunTableExport(server, {{Text(u"name"), std::monostate{}, Text(u"Tm")},
                          {Text(u"let-7a"), Text(u"60.1"), 60.1}});

  const std::vector<std::string> puts = {"PutCell(6, 1, 1, name)", "PutCell(7, 1, 3, Tm)",
                                         "PutCell(8, 2, 1, let-7a)", "PutCell(9, 2, 2, 60.1)",
                                         "PutNumber(10, 2, 3, 60.1)"};
  std::vector<std::string> made;
  std::copy_if(server.log.begin(), server.log.end(), std::back_inserter(made),
               [](const std::string& entry) { return entry.rfind("Put", 0) == 0; });
  EXPECT_EQ(made, puts);
  EXPECT_EQ(server.numbers, (std::map<std::pair<int, int>, double>{{{2, 3}, 60.1}}));
  EXPECT_EQ(server.release_count.size(), server.issued.size()) << "every reference released";
}

TEST(RunTableExport, RefusesATableTooLargeForCellPositionsBeforeAnyCall) {
  ScriptedServer server;
  const SpreadsheetTable rows(32768, {Text(u"x")});
  EXPECT_RUN_TIME_ERROR(RunTableExport(server, rows),
                        ExportFailedError("a table of more than 32767 rows or columns"));
  EXPECT_TRUE(server.log.empty());
}

// Every call of the conversation is made to fail in turn, and the export is given up
// during every call in turn: the export stops at that call, keeps the cells already
// written, releases each reference it holds exactly once (the newest first) and hands the
// server's error, or the given-up error, on unchanged.
TEST(RunExport, FirstFailingCallOrGivingUpEndsTheExportOnEveryPath) {
  const std::vector<std::string> calls = Without(ExpectedConversation(), IsRelease);
  const DesignWorkspace workspace = WorkedDesign();

  for (const bool gives_up : {false, true}) {
    // Given up during the last call, the export has nothing left to stop.
    for (std::size_t failing = 0; failing < calls.size() - (gives_up ? 1 : 0); ++failing) {
      SCOPED_TRACE((gives_up ? "given up during " : "failing call ") + calls[failing]);
      ScriptedServer server;
      (gives_up ? server.give_up_during : server.fail_at) = failing;
      EXPECT_RUN_TIME_ERROR(RunExport(server, workspace, server.caller.get_token()),
                            gives_up ? ExportGivenUpError() : server.failure);

      const std::vector<std::string> made = Without(server.log, IsRelease);
      ASSERT_EQ(made.size(), failing + 1);
      for (std::size_t call = 0; call < failing; ++call) EXPECT_EQ(made[call], calls[call]);
      // A call the export was given up during completes; no call follows it.
      EXPECT_EQ(made.back(),
                gives_up ? calls[failing]
                         : calls[failing].substr(0, calls[failing].find(" = ")) + " failed");

      // A completed call is followed by the releases that follow it in every export, before
      // the next call would be made.
      auto failed_entry = std::find(server.log.begin(), server.log.end(), made.back());
      if (gives_up) {
        const std::vector<std::string> conversation = ExpectedConversation();
        for (auto next = std::find(conversation.begin(), conversation.end(), made.back()) + 1;
             next != conversation.end() && IsRelease(*next); ++next) {
          ASSERT_EQ(*++failed_entry, *next);
        }
      }
      std::vector<ServerObject> released_after;
      for (auto entry = failed_entry + 1; entry != server.log.end(); ++entry) {
        ASSERT_TRUE(IsRelease(*entry)) << *entry << " after the failing call";
        released_after.push_back(static_cast<ServerObject>(std::stoul(entry->substr(8))));
      }
      EXPECT_TRUE(std::is_sorted(released_after.rbegin(), released_after.rend()));
      for (const ServerObject object : server.issued) {
        EXPECT_EQ(server.release_count[object], 1) << "object " << object;
      }
      EXPECT_EQ(server.release_count.size(), server.issued.size());

      const auto puts_before = static_cast<std::size_t>(
          std::count_if(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(failing),
                        [](const std::string& call) { return call.rfind("PutCell", 0) == 0; }));
      const std::size_t written =
          puts_before + (gives_up && calls[failing].rfind("PutCell", 0) == 0);
      ASSERT_EQ(server.cells.size(), written) << "cells written so far stay";
      for (std::size_t cell = 0; cell < written; ++cell) {
        const ExpectedCell& expected = WorkedCells()[cell];
        EXPECT_EQ(ToUtf8(server.cells[{expected.row, expected.column}]), ToUtf8(expected.value));
      }
    }
  }
}

}  // namespace
}  // namespace loopwright
