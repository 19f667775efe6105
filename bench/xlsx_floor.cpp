// The floor of loopwright-cli's xlsx output: the xlsx library alone writing the cells of a
// design table into a workbook the way loopwright-cli does (one sheet in constant memory,
// its temporary file beside the workbook, a frozen header row, lengths and Tm values as
// numbers, everything else as strings). The table is a TSV that loopwright-cli wrote, read
// into memory first, so that only the writing is timed.
// Usage: loopwright_xlsx_floor TABLE.tsv WORKBOOK.xlsx; prints the seconds the writing took.
#include <xlsxwriter.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TABLE.tsv WORKBOOK.xlsx\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string table(std::filesystem::file_size(argv[1]), '\0');
  in.read(table.data(), static_cast<std::streamsize>(table.size()));
  // Each cell ends in NUL; a row is where its first cell is among all cells.
  std::vector<const char*> cells;
  std::vector<std::size_t> rows = {0};
  const char* cell = table.data();
  for (char& c : table) {
    if (c != '\t' && c != '\n') continue;
    cells.push_back(cell);
    cell = &c + 1;
    if (c == '\n') rows.push_back(cells.size());
    c = '\0';
  }

  const auto start = std::chrono::steady_clock::now();
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  const std::string folder = std::filesystem::absolute(argv[2]).parent_path().string();
  options.tmpdir = const_cast<char*>(folder.c_str());
  lxw_workbook* const workbook = workbook_new_opt(argv[2], &options);
  lxw_worksheet* const sheet = workbook_add_worksheet(workbook, "designs");
  worksheet_freeze_panes(sheet, 1, 0);
  constexpr bool NumberColumn[] = {false, false, true, false, false, true,
                                   true,  false, true, false, false, false};
  for (lxw_row_t row = 0; row + 1 < rows.size(); ++row) {
    for (lxw_col_t column = 0; column < rows[row + 1] - rows[row]; ++column) {
      const std::string_view value(cells[rows[row] + column]);
      double number = 0;
      if (row > 0 && column < std::size(NumberColumn) && NumberColumn[column] &&
          std::from_chars(value.data(), value.data() + value.size(), number).ptr ==
              value.data() + value.size()) {
        worksheet_write_number(sheet, row, column, number, nullptr);
      } else {
        worksheet_write_string(sheet, row, column, value.data(), nullptr);
      }
    }
  }
  if (workbook_close(workbook) != LXW_NO_ERROR) return 1;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.2f\n", took.count());
  return 0;
}
