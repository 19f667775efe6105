#pragma once

#include <cstdint>

#include "core/text.h"

namespace loopwright {

/// A counted reference to one of the server's objects. 0 never names an object.
using ServerObject = std::uint32_t;

/// The operations the export needs of a spreadsheet application. Every object a call
/// returns is a new reference that the caller hands back to Release exactly once. A failing
/// call throws RunTimeError with the error's number and description.
class AutomationServer {
 public:
  virtual ~AutomationServer() = default;

  /// Starts the application or attaches to a running one.
  virtual ServerObject CreateApplication() = 0;
  virtual ServerObject Workbooks(ServerObject application) = 0;
  /// Adds a new workbook from the default template; it becomes the active workbook.
  virtual ServerObject AddWorkbook(ServerObject workbooks) = 0;
  virtual void SetVisible(ServerObject application, bool visible) = 0;
  /// The worksheets of the active workbook.
  virtual ServerObject Worksheets(ServerObject application) = 0;
  virtual ServerObject WorksheetByName(ServerObject worksheets, const Text& name) = 0;
  /// The range covering every cell of the worksheet.
  virtual ServerObject Cells(ServerObject worksheet) = 0;
  /// Stores the text literally in the cell at the 1-based row and column of the range.
  virtual void PutCell(ServerObject range, std::int16_t row, std::int16_t column,
                       const Text& value) = 0;
  /// Stores the number as a number, which the spreadsheet computes with.
  virtual void PutNumber(ServerObject range, std::int16_t row, std::int16_t column,
                         double value) = 0;
  virtual void Release(ServerObject object) noexcept = 0;
};

}  // namespace loopwright
