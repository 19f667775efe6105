#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/record_design.h"

namespace loopwright {

enum class InputFormat { Auto, Fasta, Lines, Tsv, Csv };

/// The columns of a table that hold the names and the sequences, found by their header.
struct TableColumns {
  std::string name = "name";
  std::string sequence = "sequence";
};

/// An input that cannot be read as sequences at all: not text, or a table without its
/// sequence column.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads sequence records one at a time from FASTA (">name" lines, records over several
/// lines), one sequence per line, or a TSV or CSV table with a header. Auto-detection uses
/// the file name's extension, then the first non-empty line: ">" starts FASTA, a header that
/// names the sequence column between tabs or commas starts a table. Empty lines are skipped;
/// CR before a line end is dropped.
class RecordReader {
 public:
  RecordReader(std::istream& in, std::string source_name, InputFormat format = InputFormat::Auto,
               TableColumns columns = {});

  /// The next record, or nothing at the end. Throws InputError.
  std::optional<SequenceRecord> Next();
  /// Bytes consumed so far, for progress against the input's size.
  std::uint64_t BytesRead() const { return bytes_read_; }

 private:
  bool ReadLine();
  void StartTable(char delimiter);
  std::vector<std::string> SplitRow(char delimiter);
  [[noreturn]] void Fail(const std::string& why) const;

  std::istream& in_;
  std::string source_name_;
  InputFormat format_;
  TableColumns columns_;
  std::string line_;
  long line_number_ = 0;
  std::uint64_t bytes_read_ = 0;
  bool have_line_ = false;
  bool started_ = false;
  std::size_t name_column_ = 0;
  std::size_t sequence_column_ = 0;
  bool has_name_column_ = false;
};

}  // namespace loopwright
