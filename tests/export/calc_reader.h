#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/text.h"

namespace loopwright {

/// What a test sees of one Calc workbook, read over a connection of its own.
struct WorkbookView {
  std::string title;
  /// The title of the document's properties, which Save As offers as the file name.
  std::string properties_title;
  bool has_location = false;
  bool modified = false;
  /// Whether the workbook's window is shown.
  bool visible = false;
  std::string first_sheet_name;
  /// Last used row and column of the first sheet, 1-based.
  int used_rows = 0;
  int used_columns = 0;
  /// Text of every cell of the first sheet in rows 1 to 10, columns 1 to 5.
  std::vector<std::vector<Text>> cells;
  /// Whether each of those cells holds a number rather than a text.
  std::vector<std::vector<bool>> numeric;
};

/// Reads the office's workbooks back, independently of the server under test.
class CalcReader {
 public:
  /// Connects to the office on the pipe, waiting up to a minute for it to answer.
  explicit CalcReader(const std::string& pipe_name);
  ~CalcReader();

  /// Titles of the open spreadsheet documents.
  std::vector<std::string> Titles() const;
  WorkbookView Read(const std::string& title) const;
  void RenameFirstSheet(const std::string& title, const Text& name) const;
  void Close(const std::string& title) const;

 private:
  struct Connection;

  WorkbookView ReadWorkbook(const std::string& title) const;

  std::unique_ptr<Connection> connection_;
};

}  // namespace loopwright
