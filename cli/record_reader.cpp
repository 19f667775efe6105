#include "cli/record_reader.h"

#include <algorithm>
#include <optional>

#include "core/text.h"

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

bool EndsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() && Folded(text.substr(text.size() - suffix.size())) == suffix;
}

/// Splits one line at the delimiter without quoting rules, for sniffing a header.
std::vector<std::string> PlainFields(const std::string& line, char delimiter) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == delimiter)
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

/// Where a header names the column, letter case and blanks around it aside.
std::optional<std::size_t> ColumnIndex(const std::vector<std::string>& header,
                                       const std::string& column) {
  const auto found = std::find_if(header.begin(), header.end(), [&](const std::string& field) {
    return Folded(Trim(field)) == Folded(column);
  });
  if (found == header.end()) return std::nullopt;
  return static_cast<std::size_t>(found - header.begin());
}

}  // namespace

RecordReader::RecordReader(std::istream& in, std::string source_name, InputFormat format,
                           TableColumns columns)
    : in_(in), source_name_(std::move(source_name)), format_(format), columns_(std::move(columns)) {
  if (format_ == InputFormat::Auto) {
    if (EndsWith(source_name_, ".csv"))
      format_ = InputFormat::Csv;
    else if (EndsWith(source_name_, ".tsv") || EndsWith(source_name_, ".tab"))
      format_ = InputFormat::Tsv;
  }
}

void RecordReader::Fail(const std::string& why) const {
  throw InputError(source_name_ + ", line " + std::to_string(line_number_) + ": " + why);
}

bool RecordReader::ReadLine() {
  if (!std::getline(in_, line_)) {
    if (in_.bad()) throw InputError("error while reading " + source_name_);
    return have_line_ = false;
  }
  bytes_read_ += line_.size() + 1;
  ++line_number_;
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  if (line_.find('\0') != std::string::npos || !IsUtf8(line_)) {
    Fail("not a text file (binary or not UTF-8)");
  }
  return have_line_ = true;
}

void RecordReader::StartTable(char delimiter) {
  const std::vector<std::string> header = SplitRow(delimiter);
  const std::optional<std::size_t> sequence = ColumnIndex(header, columns_.sequence);
  if (!sequence) {
    std::string names;
    for (const std::string& field : header) names += (names.empty() ? "" : ", ") + Trim(field);
    Fail("no column '" + columns_.sequence + "' in the header (columns: " + names + ")");
  }
  sequence_column_ = *sequence;
  const std::optional<std::size_t> name = ColumnIndex(header, columns_.name);
  has_name_column_ = name.has_value();
  name_column_ = name.value_or(0);
}

std::vector<std::string> RecordReader::SplitRow(char delimiter) {
  // Quoted fields (RFC 4180) may hold delimiters, doubled quotes and line breaks.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0;; ++i) {
    if (i == line_.size()) {
      if (!quoted) break;
      const long opened_at = line_number_;
      if (!ReadLine()) {
        line_number_ = opened_at;
        Fail("a quoted field is not closed");
      }
      fields.back() += '\n';
      i = static_cast<std::size_t>(-1);
      continue;
    }
    const char c = line_[i];
    if (quoted) {
      if (c != '"')
        fields.back() += c;
      else if (i + 1 < line_.size() && line_[i + 1] == '"')
        fields.back() += '"', ++i;
      else
        quoted = false;
    } else if (c == '"' && delimiter == ',') {
      quoted = true;
    } else if (c == delimiter) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::optional<SequenceRecord> RecordReader::Next() {
  if (!have_line_ && !ReadLine()) return std::nullopt;
  while (IsBlankLine(line_)) {
    if (!ReadLine()) return std::nullopt;
  }
  if (!started_) {
    started_ = true;
    if (format_ == InputFormat::Auto) {
      if (IsHeader(line_))
        format_ = InputFormat::Fasta;
      else if (ColumnIndex(PlainFields(line_, '\t'), columns_.sequence))
        format_ = InputFormat::Tsv;
      else if (ColumnIndex(PlainFields(line_, ','), columns_.sequence))
        format_ = InputFormat::Csv;
      else
        format_ = InputFormat::Lines;
    }
    if (format_ == InputFormat::Tsv || format_ == InputFormat::Csv) {
      StartTable(format_ == InputFormat::Tsv ? '\t' : ',');
      have_line_ = false;
      return Next();
    }
    if (format_ == InputFormat::Fasta && !IsHeader(line_)) Fail("FASTA input must start with '>'");
  }

  SequenceRecord record;
  record.origin = source_name_ + ", line " + std::to_string(line_number_);
  switch (format_) {
    case InputFormat::Fasta: {
      const std::string header = Trim(line_.substr(1));
      record.name = header.substr(0, header.find_first_of(" \t"));
      while (ReadLine() && !IsHeader(line_)) record.text += Trim(line_);
      return record;
    }
    case InputFormat::Tsv:
    case InputFormat::Csv: {
      const std::vector<std::string> fields = SplitRow(format_ == InputFormat::Tsv ? '\t' : ',');
      if (sequence_column_ < fields.size()) record.text = Trim(fields[sequence_column_]);
      if (has_name_column_ && name_column_ < fields.size())
        record.name = Trim(fields[name_column_]);
      break;
    }
    default: record.text = Trim(line_); break;
  }
  have_line_ = false;
  return record;
}

}  // namespace loopwright
