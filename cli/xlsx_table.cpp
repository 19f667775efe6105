#include "cli/xlsx_table.h"

#include <xlsxwriter.h>

#include <stdexcept>

namespace loopwright {

namespace {

/// Widths in characters: names, sequences and the search note want more than the numbers.
constexpr double ColumnWidths[] = {18, 28, 8, 54, 26, 11, 15, 24, 11, 72, 44, 40};

}  // namespace

XlsxTable::XlsxTable(const std::filesystem::path& path, const std::vector<std::string>& header) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  const std::string temporary_folder = path.parent_path().string();
  options.tmpdir = const_cast<char*>(temporary_folder.c_str());
  workbook_ = workbook_new_opt(path.string().c_str(), &options);
  if (workbook_ == nullptr) throw std::runtime_error("cannot create " + path.string());
  sheet_ = workbook_add_worksheet(workbook_, "designs");
  worksheet_freeze_panes(sheet_, 1, 0);
  for (lxw_col_t column = 0; column < std::size(ColumnWidths); ++column) {
    worksheet_set_column(sheet_, column, column, ColumnWidths[column], nullptr);
  }
  AddRow(header);
}

XlsxTable::~XlsxTable() {
  if (workbook_ != nullptr) workbook_close(workbook_);
}

void XlsxTable::AddRow(const std::vector<std::string>& values) {
  if (row_ >= LXW_ROW_MAX) {
    throw std::runtime_error("an xlsx sheet holds at most " + std::to_string(LXW_ROW_MAX - 1) +
                             " designs");
  }
  for (lxw_col_t column = 0; column < values.size(); ++column) {
    worksheet_write_string(sheet_, row_, column, values[column].c_str(), nullptr);
  }
  ++row_;
}

void XlsxTable::Close() {
  lxw_workbook* const workbook = workbook_;
  workbook_ = nullptr;
  if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR) {
    throw std::runtime_error(std::string("cannot write the xlsx file: ") + lxw_strerror(error));
  }
}

}  // namespace loopwright
