// The xlsx format: a one-sheet workbook written row by row in constant memory, a frozen
// header row, then one row per design.
#include <xlsxwriter.h>

#include <stdexcept>

#include "cli/design_table.h"
#include "cli/output_format.h"

namespace loopwright {

namespace {

/// Widths in characters: names, sequences and the search note want more than the numbers.
constexpr double ColumnWidths[DesignColumnCount] = {18, 28, 8, 54, 26, 11, 15, 24, 11, 72, 44, 40};

class XlsxWriter final : public DesignWriter {
 public:
  explicit XlsxWriter(const WriterSettings& settings) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const std::string temporary_folder = settings.file.parent_path().string();
    options.tmpdir = const_cast<char*>(temporary_folder.c_str());
    workbook_ = workbook_new_opt(settings.file.string().c_str(), &options);
    if (workbook_ == nullptr) throw std::runtime_error("cannot create " + settings.file.string());
    sheet_ = workbook_add_worksheet(workbook_, "designs");
    worksheet_freeze_panes(sheet_, 1, 0);
    for (lxw_col_t column = 0; column < DesignColumnCount; ++column) {
      worksheet_set_column(sheet_, column, column, ColumnWidths[column], nullptr);
    }
  }

  ~XlsxWriter() override {
    if (workbook_ != nullptr) workbook_close(workbook_);
  }
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  void Begin() override {
    const auto& header = DesignTableHeader();
    AddRow(std::vector<std::string>(header.begin(), header.end()));
  }

  // Rows go into the workbook one after another, so they are made as they are written.
  void Format(const DesignOutcome&, std::string&) const override {}

  void Write(const DesignOutcome& design) override {
    FillDesignTableRow(design, row_);
    AddRow(row_);
  }

  void Finish() override {
    lxw_workbook* const workbook = workbook_;
    workbook_ = nullptr;
    if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR) {
      throw std::runtime_error(std::string("cannot write the xlsx file: ") + lxw_strerror(error));
    }
  }

 private:
  template <class Row>
  void AddRow(const Row& values) {
    if (row_number_ >= LXW_ROW_MAX) {
      throw std::runtime_error("an xlsx sheet holds at most " + std::to_string(LXW_ROW_MAX - 1) +
                               " designs");
    }
    for (lxw_col_t column = 0; column < values.size(); ++column) {
      worksheet_write_string(sheet_, row_number_, column, values[column].c_str(), nullptr);
    }
    ++row_number_;
  }

  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_row_t row_number_ = 0;
  DesignTableRow row_;
};

}  // namespace

extern const OutputFormat XlsxFormat{"xlsx", ".xlsx",
                                     "a spreadsheet workbook with one sheet of designs", true,
                                     MakeWriter<XlsxWriter>};

}  // namespace loopwright
