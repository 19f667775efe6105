#include "export/export_procedure.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "core/run_time_error.h"
#include "design/spreadsheet_cells.h"

namespace loopwright {

namespace {

/// Owns one server reference and hands it back when it goes out of scope, on every path.
class HeldObject {
 public:
  HeldObject(AutomationServer& server, ServerObject object) : server_(&server), object_(object) {}
  HeldObject(HeldObject&& other) noexcept
      : server_(other.server_), object_(std::exchange(other.object_, 0)) {}
  HeldObject(const HeldObject&) = delete;
  HeldObject& operator=(const HeldObject&) = delete;
  HeldObject& operator=(HeldObject&&) = delete;
  ~HeldObject() {
    if (object_ != 0) server_->Release(object_);
  }

  ServerObject Get() const { return object_; }

 private:
  AutomationServer* server_;
  ServerObject object_;
};

/// The server as the export calls it: each call is made only while the caller has not
/// given the export up, since the user has then been told that it ended and no later cell
/// may appear. Releases go to the server itself and are always made.
class Calls {
 public:
  Calls(AutomationServer& server, std::stop_token stop) : server_(server), stop_(std::move(stop)) {}

  AutomationServer* operator->() const {
    if (stop_.stop_requested()) throw ExportGivenUpError();
    return &server_;
  }
  AutomationServer& Server() const { return server_; }

 private:
  AutomationServer& server_;
  std::stop_token stop_;
};

HeldObject AddWorkbook(const Calls& calls, const HeldObject& application) {
  const HeldObject workbooks(calls.Server(), calls->Workbooks(application.Get()));
  return HeldObject(calls.Server(), calls->AddWorkbook(workbooks.Get()));
}

HeldObject FindWorksheet(const Calls& calls, const HeldObject& application) {
  const HeldObject worksheets(calls.Server(), calls->Worksheets(application.Get()));
  return HeldObject(calls.Server(), calls->WorksheetByName(worksheets.Get(), ExportSheetName));
}

/// Opens a new, visible workbook and hands its worksheet to `write`, with the calls that the
/// export makes.
void WithNewWorksheet(AutomationServer& server, std::stop_token stop,
                      const std::function<void(const Calls&, const HeldObject&)>& write) {
  const Calls calls(server, std::move(stop));
  const HeldObject application(server, calls->CreateApplication());
  const HeldObject workbook = AddWorkbook(calls, application);
  // Shown before the look-up and the first write, so the user watches the cells fill in.
  calls->SetVisible(application.Get(), true);
  const HeldObject worksheet = FindWorksheet(calls, application);
  write(calls, worksheet);
  // The worksheet, the workbook and the application are released in that order.
}

}  // namespace

void RunExport(AutomationServer& server, const DesignWorkspace& workspace, std::stop_token stop) {
  const std::vector<ExportCell> cells = ExportCells(SavedExportValues(workspace));
  WithNewWorksheet(server, std::move(stop), [&](const Calls& calls, const HeldObject& worksheet) {
    for (const ExportCell& cell : cells) {
      const HeldObject range(server, calls->Cells(worksheet.Get()));
      calls->PutCell(range.Get(), cell.row, cell.column, cell.value);
    }
  });
}

void RunTableExport(AutomationServer& server, const SpreadsheetTable& table, std::stop_token stop) {
  constexpr std::size_t MostCells = std::numeric_limits<std::int16_t>::max();
  const bool too_wide = std::any_of(table.begin(), table.end(),
                                    [](const auto& row) { return row.size() > MostCells; });
  if (table.size() > MostCells || too_wide) {
    throw ExportFailedError("a table of more than " + std::to_string(MostCells) +
                            " rows or columns");
  }
  WithNewWorksheet(server, std::move(stop), [&](const Calls& calls, const HeldObject& worksheet) {
    for (std::size_t r = 0; r < table.size(); ++r) {
      for (std::size_t c = 0; c < table[r].size(); ++c) {
        const TableCell& cell = table[r][c];
        if (std::holds_alternative<std::monostate>(cell)) continue;
        const HeldObject range(server, calls->Cells(worksheet.Get()));
        const auto row = static_cast<std::int16_t>(r + 1);
        const auto column = static_cast<std::int16_t>(c + 1);
        if (const auto* const number = std::get_if<double>(&cell)) {
          calls->PutNumber(range.Get(), row, column, *number);
        } else {
          calls->PutCell(range.Get(), row, column, std::get<Text>(cell));
        }
      }
    }
  });
}

}  // namespace loopwright
