/*
 * Stands in for the spreadsheet server in export tests. Every method except Release passes through
 * Call, which counts the call, may ask the caller's stop_source to give up, may throw the chosen
 * failure, and otherwise logs it. Methods that return an object then go through Issue, which
 * numbers the new object and appends " = n" to its log entry. PutCell and PutNumber also record
 * their values by (row, column). Tests set fail_at or give_up_during before the export and
 * afterwards read log, cells, numbers, release_count and issued.
 */
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "core/run_time_error.h"
#include "export/automation_server.h"

namespace loopwright {

/// A spreadsheet server that writes every call into a log, keeps the cells put into it, and
/// fails on the call chosen by its index (releases are not counted), or has its caller give
/// the export up during the call chosen.
class ScriptedServer final : public AutomationServer {
 public:
  // A zero-based index among the counted calls: 0 makes CreateApplication, the first call, throw.
  std::optional<std::size_t> fail_at;
  // The stop is requested before the call goes on, and the call itself still succeeds unless
  // fail_at names it too.
  std::optional<std::size_t> give_up_during;
  std::stop_source caller;
  RunTimeError failure =
      SpreadsheetCallRefusedError("Method 'Range' of object '_Worksheet' failed");

  std::vector<std::string> log;
  std::map<std::pair<int, int>, Text> cells;
  std::map<std::pair<int, int>, double> numbers;
  // A count above 1 shows an object that was released more than once.
  std::map<ServerObject, int> release_count;
  // Handles in the order they were issued, so handle n sits at index n - 1.
  std::vector<ServerObject> issued;

  ServerObject CreateApplication() override { return Issue("CreateApplication()"); }
  ServerObject Workbooks(ServerObject application) override {
    return Issue("Workbooks(" + std::to_string(application) + ")");
  }
  ServerObject AddWorkbook(ServerObject workbooks) override {
    return Issue("AddWorkbook(" + std::to_string(workbooks) + ")");
  }
  void SetVisible(ServerObject application, bool visible) override {
    Call("SetVisible(" + std::to_string(application) + ", " + (visible ? "true" : "false") + ")");
  }
  ServerObject Worksheets(ServerObject application) override {
    return Issue("Worksheets(" + std::to_string(application) + ")");
  }
  ServerObject WorksheetByName(ServerObject worksheets, const Text& name) override {
    return Issue("WorksheetByName(" + std::to_string(worksheets) + ", " + ToUtf8(name) + ")");
  }
  ServerObject Cells(ServerObject worksheet) override {
    return Issue("Cells(" + std::to_string(worksheet) + ")");
  }
  void PutCell(ServerObject range, std::int16_t row, std::int16_t column,
               const Text& value) override {
    Call("PutCell(" + std::to_string(range) + ", " + std::to_string(row) + ", " +
         std::to_string(column) + ", " + ToUtf8(value) + ")");
    // Recorded only after Call returns, so a PutCell that fails leaves no cell behind.
    cells[{row, column}] = value;
  }
  void PutNumber(ServerObject range, std::int16_t row, std::int16_t column, double value) override {
    std::ostringstream text;
    // Default stream formatting, so 58.5 is logged as "58.5".
    text << value;
    Call("PutNumber(" + std::to_string(range) + ", " + std::to_string(row) + ", " +
         std::to_string(column) + ", " + text.str() + ")");
    numbers[{row, column}] = value;
  }
  void Release(ServerObject object) noexcept override {
    // Bypasses Call: releases neither advance calls_ nor fail, which keeps the method noexcept.
    log.push_back("Release(" + std::to_string(object) + ")");
    ++release_count[object];
  }

 private:
  void Call(const std::string& call) {
    // An empty optional never equals a count, so leaving either field unset disables that
    // behaviour.
    if (give_up_during == calls_) caller.request_stop();
    // Post-increment compares this call's index, and a failing call is still counted, so the call
    // after fail_at = 3 has index 4.
    if (fail_at == calls_++) {
      log.push_back(call + " failed");
      throw failure;
    }
    log.push_back(call);
  }

  ServerObject Issue(const std::string& call) {
    Call(call);
    // Handles start at 1 and rise by one; a failed Issue issues nothing because Call has already
    // thrown.
    const auto object = static_cast<ServerObject>(issued.size() + 1);
    issued.push_back(object);
    // log.back() is the entry Call just pushed for this call.
    log.back() += " = " + std::to_string(object);
    return object;
  }

  std::size_t calls_ = 0;
};

}  // namespace loopwright
