#include "export/export_procedure.h"

#include <utility>

#include "export/export_cells.h"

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

HeldObject AddWorkbook(AutomationServer& server, const HeldObject& application) {
  const HeldObject workbooks(server, server.Workbooks(application.Get()));
  return HeldObject(server, server.AddWorkbook(workbooks.Get()));
}

HeldObject FindWorksheet(AutomationServer& server, const HeldObject& application) {
  const HeldObject worksheets(server, server.Worksheets(application.Get()));
  return HeldObject(server, server.WorksheetByName(worksheets.Get(), ExportSheetName));
}

}  // namespace

void RunExport(AutomationServer& server, const DesignWorkspace& workspace) {
  const std::vector<ExportCell> cells = ExportCells(SavedExportValues(workspace));

  const HeldObject application(server, server.CreateApplication());
  const HeldObject workbook = AddWorkbook(server, application);
  // Shown before the look-up and the first write, so the user watches the cells fill in.
  server.SetVisible(application.Get(), true);
  const HeldObject worksheet = FindWorksheet(server, application);
  for (const ExportCell& cell : cells) {
    const HeldObject range(server, server.Cells(worksheet.Get()));
    server.PutCell(range.Get(), cell.row, cell.column, cell.value);
  }
  // The worksheet, the workbook and the application are released in that order.
}

}  // namespace loopwright
