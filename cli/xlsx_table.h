#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;

namespace loopwright {

/// A one-sheet workbook written row by row in constant memory: a frozen header row, then
/// text cells, with column widths set for the design table.
class XlsxTable {
 public:
  XlsxTable(const std::filesystem::path& path, const std::vector<std::string>& header);
  ~XlsxTable();
  XlsxTable(const XlsxTable&) = delete;
  XlsxTable& operator=(const XlsxTable&) = delete;

  /// Throws std::runtime_error past the format's last row.
  void AddRow(const std::vector<std::string>& values);
  /// Writes the file out. Throws std::runtime_error when it cannot.
  void Close();

 private:
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  unsigned row_ = 0;
};

}  // namespace loopwright
