#pragma once

#include <istream>
#include <optional>
#include <string>

namespace loopwright {

/// One sequence as it was read, with where it came from.
struct SequenceRecord {
  std::string name;    ///< the FASTA name; empty for other input
  std::string origin;  ///< where it was read, for messages: "input.fa, line 3"
  std::string text;    ///< the sequence as read (UTF-8); a FASTA record's lines joined
};

/// Reads sequence records one at a time: FASTA (">name" lines, records over several lines)
/// when the first non-empty line starts with ">", otherwise one sequence per line. Empty
/// lines are skipped; CR before a line end is dropped.
class RecordReader {
 public:
  RecordReader(std::istream& in, std::string source_name);

  std::optional<SequenceRecord> Next();

 private:
  bool ReadLine();

  std::istream& in_;
  std::string source_name_;
  std::string line_;
  long line_number_ = 0;
  bool have_line_ = false;
  bool format_known_ = false;
  bool fasta_ = false;
};

}  // namespace loopwright
