#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/xml_reader.h"
#include "batch/zip_archive.h"

namespace loopwright {

/// The first worksheet of an xlsx workbook, row by row, every cell as text: shared and inline
/// strings (rich text joined, phonetic guides left out), numbers as the workbook writes them,
/// formulas as their saved result, TRUE and FALSE. Rows are read as the sheet is inflated;
/// only the shared strings are held in memory.
class XlsxSheet {
 public:
  /// The most columns a sheet has (A to XFD).
  static constexpr std::size_t MaxColumns = 16384;

  /// Opens the workbook's first worksheet, following its relationships. Throws InputError
  /// when the archive is not an xlsx workbook.
  explicit XlsxSheet(const ZipArchive& workbook);
  /// Reads a worksheet's XML with the workbook's shared strings, for tests.
  XlsxSheet(TextLines::ReadBytes sheet, std::vector<std::string> shared_strings,
            std::string source_name);

  /// The strings of a workbook's shared-string part, in order.
  static std::vector<std::string> ReadSharedStrings(TextLines::ReadBytes part,
                                                    std::string source_name);

  /// Reads the next row into `cells`, the text of each column from A on (empty for a cell
  /// that is not there); false after the last. Throws InputError.
  bool NextRow(std::vector<std::string>& cells);
  /// The number of the row just read, from 1, as the workbook numbers it.
  std::uint64_t RowNumber() const { return row_number_; }
  const std::string& SourceName() const { return source_name_; }
  /// Throws InputError: "source, row N: why".
  [[noreturn]] void Fail(const std::string& why) const;

 private:
  /// Starts the row whose tag was just read, numbered as it says or after the last.
  void StartRow(std::vector<std::string>& cells);
  /// Takes the start or end of a tag within a row.
  void TakeCellPart(bool start, std::vector<std::string>& cells);
  /// Starts the cell whose tag was just read, in the column it names or after the last.
  void StartCell();
  /// Ends the cell just read: its value, by its type, into its column.
  void StoreCell(std::vector<std::string>& cells);

  std::string source_name_;
  std::vector<std::string> shared_strings_;
  std::optional<XmlReader> xml_;
  std::uint64_t row_number_ = 0;
  std::size_t column_ = 0;
  std::string type_;
  std::string value_;
  // Where the sheet's XML is: in a row, in a cell's value, in a text outside or inside a
  // phonetic guide.
  bool in_row_ = false;
  bool in_value_ = false;
  bool in_text_ = false;
  bool in_guide_ = false;
};

}  // namespace loopwright
