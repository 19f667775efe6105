#include "cli/record_reader.h"

namespace loopwright {

namespace {

bool IsBlankLine(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

bool IsHeader(const std::string& line) { return !line.empty() && line.front() == '>'; }

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

RecordReader::RecordReader(std::istream& in, std::string source_name)
    : in_(in), source_name_(std::move(source_name)) {}

bool RecordReader::ReadLine() {
  if (!std::getline(in_, line_)) return have_line_ = false;
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  ++line_number_;
  return have_line_ = true;
}

std::optional<SequenceRecord> RecordReader::Next() {
  if (!have_line_ && !ReadLine()) return std::nullopt;
  while (IsBlankLine(line_)) {
    if (!ReadLine()) return std::nullopt;
  }
  if (!format_known_) {
    format_known_ = true;
    fasta_ = IsHeader(line_);
  }

  SequenceRecord record;
  record.origin = source_name_ + ", line " + std::to_string(line_number_);
  if (!fasta_) {
    record.text = Trim(line_);
    have_line_ = false;
    return record;
  }

  // In FASTA every record starts at its header line; the lines up to the next header hold
  // its sequence.
  const std::string header = Trim(line_.substr(1));
  record.name = header.substr(0, header.find_first_of(" \t"));
  while (ReadLine() && !IsHeader(line_)) record.text += Trim(line_);
  return record;
}

}  // namespace loopwright
