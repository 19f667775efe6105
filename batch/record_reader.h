#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/record_design.h"
#include "batch/text_lines.h"
#include "batch/xlsx_sheet.h"

namespace loopwright {

enum class InputFormat { Auto, Fasta, Lines, Tsv, Csv, Xlsx, Fastq };

/// The columns of a table that hold the names and the sequences, found by their header, and
/// what separates the fields of a text table.
struct TableColumns {
  std::string name = "name";
  /// Without a column of this name, the default reads the column the program's own tables
  /// write sequences to (OwnSequenceColumn).
  std::string sequence = "sequence";
  bool name_required = false;  ///< the name column was asked for, so a table must have it
  /// What separates fields; 0 to tell by the header line (RecordReader).
  char delimiter = 0;
};

/// The column of sequences in the program's own tables.
inline constexpr char OwnSequenceColumn[] = "microRNA";

/// The text without the blanks (spaces and tabs) around it, as records are read.
std::string_view TrimBlanks(std::string_view text);

/// The fields of a table row: quoted as RFC 4180 asks when a field starts with a quote, so
/// that it may hold delimiters, doubled quotes and line breaks; a quote elsewhere is a
/// letter. A row held in quotes over several lines is added line by line.
class RowFields {
 public:
  /// Starts a new row with its first line; false while a quote is left open.
  bool Start(std::string_view line, char delimiter);
  /// Adds the next line of a row whose quote is open; false while it stays open.
  bool Continue(std::string_view line, char delimiter);
  std::span<const std::string> Fields() const { return {fields_.data(), count_}; }
  /// Whether the row grew beyond TextLines::MaxLineBytes and was cut there.
  bool Cut() const { return bytes_ > TextLines::MaxLineBytes; }

 private:
  bool Add(std::string_view line, char delimiter);
  /// Takes the first character of `rest`, inside a quoted field, into the last field (when
  /// `keep`): a doubled quote is one quote, a lone quote ends the quoting. Returns how many
  /// more characters it took.
  std::size_t AddQuoted(std::string_view rest, bool keep);

  std::vector<std::string> fields_;
  std::size_t count_ = 0;
  std::size_t bytes_ = 0;
  bool quoted_ = false;
  bool field_started_ = false;
};

/// Reads sequence records one at a time from FASTA (">name" lines, records over several
/// lines), FASTQ (its reads' names and sequences), one sequence per line, a text table with
/// a header, or the first sheet of an xlsx workbook with a header row. Auto-detection uses
/// the file name's extension (a .gz aside), then the first non-empty line: ">" starts FASTA,
/// "@" FASTQ, a header that names the sequence column starts a table. A text table's fields
/// are separated by the delimiter given, else by the one of tab, semicolon and comma that
/// splits its header into columns naming the sequence column. Empty lines and blank table
/// rows are skipped. The text is read as TextLines reads it (encodings, gzip, any line end);
/// a record longer than TextLines::MaxLineBytes is refused with its error set.
class RecordReader {
 public:
  explicit RecordReader(TextLines lines, InputFormat format = InputFormat::Auto,
                        TableColumns columns = {});
  RecordReader(std::istream& in, std::string source_name, InputFormat format = InputFormat::Auto,
               TableColumns columns = {});
  /// Reads the rows of a sheet as a table.
  RecordReader(XlsxSheet sheet, TableColumns columns);
  /// Reads a file, or standard input for "-", named `source_name` in messages: an xlsx
  /// workbook when the format says so, or (Auto) its name ends in .xlsx or its first bytes
  /// are a zip archive's; text otherwise. Throws InputError.
  static RecordReader Open(const std::string& path, const std::string& source_name,
                           InputFormat format, TableColumns columns, TextEncoding encoding);

  /// Reads the next record into `record`, reusing its storage; false at the end. Throws
  /// InputError.
  bool Next(SequenceRecord& record);
  /// The next record, or nothing at the end. Throws InputError.
  std::optional<SequenceRecord> Next();
  /// Bytes consumed so far, for progress against the input's size; 0 for a workbook.
  std::uint64_t BytesRead() const { return lines_ ? lines_->BytesRead() : 0; }
  const std::string& SourceName() const {
    return lines_ ? lines_->SourceName() : sheet_->SourceName();
  }
  /// The format read: the one given, or once the first record is read, the one told.
  InputFormat Format() const { return format_; }

 private:
  [[noreturn]] void Fail(const std::string& why) const;
  bool ReadLine();
  void Start();
  /// The delimiter of a text table whose header is the current line; 0 when it names no
  /// sequence column split at any, the format's own when the header cannot tell.
  char HeaderDelimiter() const;
  void StartTable();
  /// Finds the columns in a table's header.
  void UseHeader(std::span<const std::string> header);
  /// Reads a row from the current line on; true when it was cut at TextLines::MaxLineBytes.
  bool ReadRow();
  /// Reads the FASTA record whose header is the current line; whether it was cut.
  bool ReadFastaRecord(SequenceRecord& record);
  /// Reads the FASTQ record whose first line is the current line; whether it was cut.
  bool ReadFastqRecord(SequenceRecord& record);
  /// Takes the table record of the fields: whether one was cut, nothing for a blank row.
  std::optional<bool> TakeTableRecord(std::span<const std::string> fields,
                                      SequenceRecord& record) const;
  /// Reads the next record of a sheet; false at its end.
  bool NextSheetRecord(SequenceRecord& record);
  void SetOrigin(SequenceRecord& record, std::string_view unit, std::uint64_t number) const;

  std::optional<TextLines> lines_;
  std::optional<XlsxSheet> sheet_;
  InputFormat format_;
  TableColumns columns_;
  std::string_view line_;
  bool have_line_ = false;
  bool started_ = false;
  RowFields row_;
  std::vector<std::string> cells_;  ///< a sheet's row
  char delimiter_ = 0;
  std::size_t name_column_ = 0;
  std::size_t sequence_column_ = 0;
  bool has_name_column_ = false;
};

}  // namespace loopwright
