#include "batch/record_reader.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "batch/mirna_sequence.h"
#include "core/text.h"

namespace loopwright {

namespace {

/// The most columns a message about a header lists.
constexpr std::size_t ListedColumns = 20;

const Refusal TooLong{RefusalKind::TooLong, "too long: more than " +
                                                std::to_string(TextLines::MaxLineBytes) +
                                                " bytes, far beyond any design"};

bool IsBlank(std::string_view text) { return TrimBlanks(text).empty(); }
bool IsBlankField(const std::string& field) { return IsBlank(field); }

bool IsHeader(std::string_view line) { return !line.empty() && line.front() == '>'; }

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && Folded(text.substr(text.size() - suffix.size())) == suffix;
}

/// Where a header names the column, letter case and blanks around it aside.
std::optional<std::size_t> ColumnIndex(std::span<const std::string> header,
                                       std::string_view column) {
  const std::string wanted = Folded(TrimBlanks(column));
  const auto found = std::find_if(header.begin(), header.end(), [&](const std::string& field) {
    return Folded(TrimBlanks(field)) == wanted;
  });
  if (found == header.end()) return std::nullopt;
  return static_cast<std::size_t>(found - header.begin());
}

/// Where a header names the sequence column: the one asked for, or without that, by default,
/// the column of the program's own tables.
std::optional<std::size_t> SequenceColumnIndex(std::span<const std::string> header,
                                               const TableColumns& columns) {
  const std::optional<std::size_t> index = ColumnIndex(header, columns.sequence);
  if (index || columns.sequence != TableColumns().sequence) return index;
  return ColumnIndex(header, OwnSequenceColumn);
}

/// How a header line splits at a delimiter: whether it names the sequence column, in how
/// many fields.
struct HeaderSplit {
  bool names_column = false;
  std::size_t fields = 0;
};

HeaderSplit SplitHeader(std::string_view line, char delimiter, const TableColumns& columns) {
  RowFields header;
  if (!header.Start(line, delimiter)) return {};
  return {SequenceColumnIndex(header.Fields(), columns).has_value(), header.Fields().size()};
}

std::string DelimiterName(char delimiter) {
  return delimiter == '\t' ? "tab" : std::string("'") + delimiter + "'";
}

std::string ListColumns(std::span<const std::string> header) {
  std::string names;
  for (std::size_t i = 0; i < header.size() && i < ListedColumns; ++i) {
    names += (names.empty() ? "" : ", ") + Excerpt(TrimBlanks(header[i]));
  }
  if (header.size() > ListedColumns) names += ", …";
  return names;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool RowFields::Start(std::string_view line, char delimiter) {
  count_ = 0;
  bytes_ = 0;
  quoted_ = false;
  field_started_ = false;
  if (fields_.empty()) fields_.emplace_back();
  fields_[0].clear();
  count_ = 1;
  return Add(line, delimiter);
}

bool RowFields::Continue(std::string_view line, char delimiter) {
  if (bytes_ <= TextLines::MaxLineBytes) fields_[count_ - 1] += '\n';
  ++bytes_;
  return Add(line, delimiter);
}

bool RowFields::Add(std::string_view line, char delimiter) {
  // Past the limit the row is only followed to its end, so a quote left open cannot take
  // the whole input into memory.
  const bool keep = bytes_ + line.size() <= TextLines::MaxLineBytes;
  bytes_ += line.size();
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted_) {
      i += AddQuoted(line.substr(i), keep);
    } else if (c == delimiter) {
      if (count_ == fields_.size()) fields_.emplace_back();
      fields_[count_++].clear();
      field_started_ = false;
    } else if (c == '"' && !field_started_) {
      quoted_ = true;
      field_started_ = true;
    } else {
      if (keep) fields_[count_ - 1] += c;
      field_started_ = true;
    }
  }
  return !quoted_;
}

std::size_t RowFields::AddQuoted(std::string_view rest, bool keep) {
  if (rest[0] != '"') {
    if (keep) fields_[count_ - 1] += rest[0];
    return 0;
  }
  if (rest.size() > 1 && rest[1] == '"') {
    if (keep) fields_[count_ - 1] += '"';
    return 1;
  }
  quoted_ = false;
  return 0;
}

RecordReader::RecordReader(TextLines lines, InputFormat format, TableColumns columns)
    : lines_(std::move(lines)), format_(format), columns_(std::move(columns)) {
  delimiter_ = columns_.delimiter;
  if (format_ == InputFormat::Xlsx) Fail("an xlsx workbook is read from a file: give its name");
  if (format_ == InputFormat::Auto) {
    // A gzip file is named for what it holds: panel.csv.gz.
    std::string_view source = lines_->SourceName();
    if (EndsWith(source, ".gz")) source.remove_suffix(3);
    if (EndsWith(source, ".csv"))
      format_ = InputFormat::Csv;
    else if (EndsWith(source, ".tsv") || EndsWith(source, ".tab"))
      format_ = InputFormat::Tsv;
  }
}

RecordReader::RecordReader(std::istream& in, std::string source_name, InputFormat format,
                           TableColumns columns)
    : RecordReader(TextLines(in, std::move(source_name)), format, std::move(columns)) {}

RecordReader::RecordReader(XlsxSheet sheet, TableColumns columns)
    : sheet_(std::move(sheet)), format_(InputFormat::Xlsx), columns_(std::move(columns)) {}

RecordReader RecordReader::Open(const std::string& path, const std::string& source_name,
                                InputFormat format, TableColumns columns, TextEncoding encoding) {
  bool xlsx = format == InputFormat::Xlsx;
  if (format == InputFormat::Auto && path != "-") {
    char start[4] = {};
    std::ifstream file(path, std::ios::binary);
    file.read(start, sizeof start);
    xlsx = EndsWith(path, ".xlsx") || IsZip(std::string_view(start, sizeof start));
  }
  if (!xlsx) {
    return RecordReader(TextLines::OpenFile(path, source_name, encoding), format,
                        std::move(columns));
  }
  if (path == "-") {
    throw InputError("an xlsx workbook cannot be read from standard input: give its file");
  }
  return RecordReader(XlsxSheet(ZipArchive::OpenFile(path, source_name)), std::move(columns));
}

void RecordReader::Fail(const std::string& why) const {
  if (sheet_) sheet_->Fail(why);
  lines_->Fail(why);
}

bool RecordReader::ReadLine() {
  const std::optional<std::string_view> line = lines_->Next();
  have_line_ = line.has_value();
  line_ = line.value_or(std::string_view());
  return have_line_;
}

void RecordReader::SetOrigin(SequenceRecord& record, std::string_view unit,
                             std::uint64_t number) const {
  record.origin.assign(SourceName());
  record.origin += ", ";
  record.origin += unit;
  record.origin += ' ';
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  record.origin.append(digits, end);
}

char RecordReader::HeaderDelimiter() const {
  if (delimiter_ != 0)
    return SplitHeader(line_, delimiter_, columns_).names_column ? delimiter_ : 0;
  // Of the separators that split the header into columns naming the sequence column, only
  // one may do so; a header of one column cannot tell, and the format's own is taken.
  char found = 0;
  bool names_column = false;
  for (const char delimiter : {'\t', ';', ','}) {
    const HeaderSplit split = SplitHeader(line_, delimiter, columns_);
    names_column = names_column || split.names_column;
    if (!split.names_column || split.fields < 2) continue;
    if (found != 0) {
      Fail("the header names the sequence column when split at " + DelimiterName(found) +
           " and at " + DelimiterName(delimiter) + ": give the one it uses with --delimiter");
    }
    found = delimiter;
  }
  if (found == 0 && names_column) found = format_ == InputFormat::Csv ? ',' : '\t';
  return found;
}

void RecordReader::Start() {
  started_ = true;
  if (format_ == InputFormat::Auto) {
    if (IsHeader(line_)) {
      format_ = InputFormat::Fasta;
    } else if (line_.starts_with('@')) {
      format_ = InputFormat::Fastq;
    } else if (const char delimiter = HeaderDelimiter(); delimiter != 0) {
      format_ = delimiter == '\t' ? InputFormat::Tsv : InputFormat::Csv;
      delimiter_ = delimiter;
    } else {
      format_ = InputFormat::Lines;
    }
  }
  if (format_ == InputFormat::Tsv || format_ == InputFormat::Csv) {
    if (delimiter_ == 0) delimiter_ = HeaderDelimiter();
    if (delimiter_ == 0) delimiter_ = format_ == InputFormat::Tsv ? '\t' : ',';
    StartTable();
    have_line_ = false;
  } else if (format_ == InputFormat::Fasta && !IsHeader(line_)) {
    lines_->Fail("FASTA input must start with '>'");
  } else if (format_ == InputFormat::Fastq && !line_.starts_with('@')) {
    lines_->Fail("FASTQ input must start with '@'");
  }
}

void RecordReader::StartTable() {
  ReadRow();
  UseHeader(row_.Fields());
}

void RecordReader::UseHeader(std::span<const std::string> header) {
  const auto missing = [&](const std::string& column) {
    Fail("no column '" + Excerpt(column) + "' in the header (columns: " + ListColumns(header) +
         ")");
  };
  const std::optional<std::size_t> sequence = SequenceColumnIndex(header, columns_);
  if (!sequence) missing(columns_.sequence);
  const std::optional<std::size_t> name = ColumnIndex(header, columns_.name);
  if (!name && columns_.name_required) missing(columns_.name);
  sequence_column_ = *sequence;
  has_name_column_ = name.has_value();
  name_column_ = name.value_or(0);
}

bool RecordReader::ReadRow() {
  const long opened_at = lines_->LineNumber();
  bool cut = lines_->Cut();
  for (bool complete = row_.Start(line_, delimiter_); !complete;
       complete = row_.Continue(line_, delimiter_)) {
    if (!ReadLine()) lines_->Fail("a quoted field is not closed", opened_at);
    cut = cut || lines_->Cut();
  }
  return cut || row_.Cut();
}

bool RecordReader::ReadFastaRecord(SequenceRecord& record) {
  const std::string_view header = TrimBlanks(line_.substr(1));
  record.name.assign(header.substr(0, header.find_first_of(" \t")));
  bool cut = lines_->Cut();
  while (ReadLine() && !IsHeader(line_)) {
    const std::string_view letters = TrimBlanks(line_);
    cut = cut || lines_->Cut() || record.text.size() + letters.size() > TextLines::MaxLineBytes;
    if (!cut) record.text += letters;
  }
  return cut;
}

bool RecordReader::ReadFastqRecord(SequenceRecord& record) {
  if (!line_.starts_with('@')) Fail("a FASTQ record must start with '@'");
  const std::string_view header = TrimBlanks(line_.substr(1));
  record.name.assign(header.substr(0, header.find_first_of(" \t")));
  bool cut = lines_->Cut();
  // The sequence, then "+" and the qualities, one line each.
  if (ReadLine()) {
    record.text = TrimBlanks(line_);
    cut = cut || lines_->Cut();
  }
  if (!ReadLine() || !line_.starts_with('+')) Fail("a FASTQ record without its '+' line");
  if (!ReadLine()) Fail("a FASTQ record without its qualities");
  have_line_ = false;
  return cut;
}

std::optional<bool> RecordReader::TakeTableRecord(std::span<const std::string> fields,
                                                  SequenceRecord& record) const {
  if (std::all_of(fields.begin(), fields.end(), IsBlankField)) return std::nullopt;
  bool cut = false;
  if (sequence_column_ < fields.size()) {
    record.text = TrimBlanks(fields[sequence_column_]);
    cut = record.text.size() > TextLines::MaxLineBytes;
  }
  if (has_name_column_ && name_column_ < fields.size()) {
    record.name = TrimBlanks(fields[name_column_]);
    cut = cut || record.name.size() > TextLines::MaxLineBytes;
  }
  return cut;
}

bool RecordReader::NextSheetRecord(SequenceRecord& record) {
  while (sheet_->NextRow(cells_)) {
    if (std::all_of(cells_.begin(), cells_.end(), IsBlankField)) continue;
    if (!started_) {
      started_ = true;
      UseHeader(cells_);
      continue;
    }
    record.name.clear();
    record.text.clear();
    record.refusal.reset();
    record.sequencing_read = false;
    SetOrigin(record, "row", sheet_->RowNumber());
    if (TakeTableRecord(cells_, record).value_or(false)) record.refusal = TooLong;
    return true;
  }
  return false;
}

bool RecordReader::Next(SequenceRecord& record) {
  if (sheet_) return NextSheetRecord(record);
  for (;;) {
    if (!have_line_ && !ReadLine()) return false;
    while (IsBlank(line_)) {
      if (!ReadLine()) return false;
    }
    if (!started_) {
      Start();
      continue;
    }

    record.name.clear();
    record.text.clear();
    record.refusal.reset();
    record.sequencing_read = format_ == InputFormat::Fastq;
    SetOrigin(record, "line", static_cast<std::uint64_t>(lines_->LineNumber()));
    bool cut = false;
    if (format_ == InputFormat::Fasta) {
      cut = ReadFastaRecord(record);
    } else if (format_ == InputFormat::Fastq) {
      cut = ReadFastqRecord(record);
    } else if (format_ == InputFormat::Tsv || format_ == InputFormat::Csv) {
      const bool row_cut = ReadRow();
      have_line_ = false;
      const std::optional<bool> taken = TakeTableRecord(row_.Fields(), record);
      if (!taken) continue;
      cut = row_cut || *taken;
    } else {
      record.text = TrimBlanks(line_);
      cut = lines_->Cut();
      have_line_ = false;
    }
    if (cut) record.refusal = TooLong;
    return true;
  }
}

std::optional<SequenceRecord> RecordReader::Next() {
  SequenceRecord record;
  if (!Next(record)) return std::nullopt;
  return record;
}

}  // namespace loopwright
