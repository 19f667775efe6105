#include "web/panel_list.h"

#include <string_view>

namespace loopwright::web {

namespace {

/// The blanks around a field, which are not part of it.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

/// The record of a list line: a name and the text after the first tab, comma or semicolon,
/// or the whole line as the text.
SequenceRecord LineRecord(std::string_view line, std::string origin) {
  SequenceRecord record;
  record.origin = std::move(origin);
  const auto separator = line.find_first_of("\t,;");
  if (separator == line.npos) {
    record.text = Trimmed(line);
  } else {
    record.name = Trimmed(line.substr(0, separator));
    record.text = Trimmed(line.substr(separator + 1));
  }
  return record;
}

}  // namespace

std::vector<SequenceRecord> PanelRecords(TextLines& lines) {
  const std::string& source_name = lines.SourceName();
  std::vector<SequenceRecord> records;
  bool fasta = false;
  while (const std::optional<std::string_view> line = lines.Next()) {
    const std::string_view field = Trimmed(*line);
    if (field.empty()) continue;
    const std::string origin = source_name + ", line " + std::to_string(lines.LineNumber());
    if (field.front() == '>') {
      fasta = true;
      SequenceRecord& record = records.emplace_back();
      const std::string_view header = Trimmed(field.substr(1));
      record.name = header.substr(0, header.find_first_of(" \t"));
      record.origin = origin;
    } else if (fasta && !records.empty()) {
      records.back().text += field;
    } else {
      records.push_back(LineRecord(field, origin));
    }
  }
  return records;
}

}  // namespace loopwright::web
