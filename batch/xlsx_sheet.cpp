#include "batch/xlsx_sheet.h"

#include <charconv>
#include <map>

#include "batch/mirna_sequence.h"

namespace loopwright {

namespace {

constexpr std::uint64_t MaxRows = 1048576;

/// A part's relationships: their ids with their type and target.
struct Relationship {
  std::string type;
  std::string target;  ///< the path in the archive
};
using Relationships = std::map<std::string, Relationship>;

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

/// The folder of a part's path, with its slash: "xl/" for "xl/workbook.xml".
std::string FolderOf(const std::string& part) { return part.substr(0, part.rfind('/') + 1); }

/// A target relative to the folder, as the archive names it: "/xl/a.xml" is "xl/a.xml",
/// "../b.xml" from "xl/" is "b.xml".
std::string Resolved(const std::string& folder, const std::string& target) {
  if (target.starts_with('/')) return target.substr(1);
  std::string path = folder;
  std::string_view rest = target;
  while (rest.starts_with("../") || rest.starts_with("./")) {
    if (rest.starts_with("../") && !path.empty()) {
      path.pop_back();
      path.erase(path.rfind('/') + 1);
    }
    rest.remove_prefix(rest.find('/') + 1);
  }
  return path + std::string(rest);
}

/// The relationships of a part, read from its .rels part; none when it has none.
Relationships ReadRelationships(const ZipArchive& archive, const std::string& part) {
  const std::string folder = FolderOf(part);
  const std::string rels = folder + "_rels/" + part.substr(folder.size()) + ".rels";
  Relationships relationships;
  if (!archive.Has(rels)) return relationships;
  XmlReader xml(archive.Open(rels), archive.SourceName() + " (" + rels + ")");
  for (XmlReader::Piece piece; (piece = xml.Next()) != XmlReader::Piece::Done;) {
    if (piece != XmlReader::Piece::Start || xml.Name() != "Relationship") continue;
    const std::string* id = xml.Attribute("Id");
    const std::string* type = xml.Attribute("Type");
    const std::string* target = xml.Attribute("Target");
    if (id != nullptr && type != nullptr && target != nullptr) {
      relationships[*id] = {*type, Resolved(folder, *target)};
    }
  }
  return relationships;
}

/// The relationship of a type (the end of its type's URI), as the archive gives the first.
const Relationship* OfType(const Relationships& relationships, std::string_view type) {
  for (const auto& [id, relationship] : relationships) {
    if (EndsWith(relationship.type, type)) return &relationship;
  }
  return nullptr;
}

/// The column a cell reference names: 0 for "A1", 27 for "AB3"; nothing when it is none.
std::optional<std::size_t> ColumnOf(std::string_view reference) {
  std::size_t column = 0;
  std::size_t letters = 0;
  for (; letters < reference.size() && letters < 4; ++letters) {
    const char c = reference[letters];
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
  }
  if (letters == 0 || column > XlsxSheet::MaxColumns) return std::nullopt;
  return column - 1;
}

template <class Number>
std::optional<Number> NumberOf(std::string_view text) {
  Number number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

XlsxSheet::XlsxSheet(const ZipArchive& workbook) : source_name_(workbook.SourceName()) {
  const Relationships package = ReadRelationships(workbook, "");
  const Relationship* document = OfType(package, "/officeDocument");
  const std::string workbook_part = document != nullptr ? document->target : "xl/workbook.xml";
  const Relationships relationships = ReadRelationships(workbook, workbook_part);

  // The first sheet the workbook lists that is a worksheet (not a chart sheet).
  XmlReader listing(workbook.Open(workbook_part), source_name_ + " (" + workbook_part + ")");
  const Relationship* sheet = nullptr;
  for (XmlReader::Piece piece;
       sheet == nullptr && (piece = listing.Next()) != XmlReader::Piece::Done;) {
    if (piece != XmlReader::Piece::Start || listing.Name() != "sheet") continue;
    const std::string* id = listing.Attribute("id");
    const auto found = id != nullptr ? relationships.find(*id) : relationships.end();
    if (found != relationships.end() && EndsWith(found->second.type, "/worksheet")) {
      sheet = &found->second;
    }
  }
  if (sheet == nullptr) throw InputError(source_name_ + ": the workbook has no worksheet");
  if (const Relationship* strings = OfType(relationships, "/sharedStrings")) {
    shared_strings_ = ReadSharedStrings(workbook.Open(strings->target), source_name_);
  }
  xml_.emplace(workbook.Open(sheet->target), source_name_);
}

XlsxSheet::XlsxSheet(TextLines::ReadBytes sheet, std::vector<std::string> shared_strings,
                     std::string source_name)
    : source_name_(std::move(source_name)), shared_strings_(std::move(shared_strings)) {
  xml_.emplace(std::move(sheet), source_name_);
}

std::vector<std::string> XlsxSheet::ReadSharedStrings(TextLines::ReadBytes part,
                                                      std::string source_name) {
  XmlReader xml(std::move(part), std::move(source_name));
  std::vector<std::string> strings;
  // A string's text is that of its <t> elements, those of phonetic guides (<rPh>) aside.
  bool in_text = false;
  bool in_guide = false;
  for (XmlReader::Piece piece; (piece = xml.Next()) != XmlReader::Piece::Done;) {
    const bool start = piece == XmlReader::Piece::Start;
    if (piece == XmlReader::Piece::Text) {
      if (in_text && !in_guide && !strings.empty()) strings.back() += xml.Text();
    } else if (xml.Name() == "si") {
      if (start) strings.emplace_back();
    } else if (xml.Name() == "t") {
      in_text = start;
    } else if (xml.Name() == "rPh") {
      in_guide = start;
    }
  }
  return strings;
}

void XlsxSheet::Fail(const std::string& why) const {
  throw InputError(source_name_ + ", row " + std::to_string(row_number_) + ": " + why);
}

bool XlsxSheet::NextRow(std::vector<std::string>& cells) {
  in_row_ = false;
  for (XmlReader::Piece piece; (piece = xml_->Next()) != XmlReader::Piece::Done;) {
    if (piece == XmlReader::Piece::Text) {
      if (in_value_ || (in_text_ && !in_guide_)) value_ += xml_->Text();
    } else if (xml_->Name() == "row") {
      if (piece == XmlReader::Piece::End) return true;
      StartRow(cells);
    } else if (in_row_) {
      TakeCellPart(piece == XmlReader::Piece::Start, cells);
    }
  }
  if (in_row_) Fail("the sheet ends inside a row");
  return false;
}

void XlsxSheet::StartRow(std::vector<std::string>& cells) {
  in_row_ = true;
  const std::string* number = xml_->Attribute("r");
  const std::optional<std::uint64_t> given =
      number != nullptr ? NumberOf<std::uint64_t>(*number) : row_number_ + 1;
  if (!given || *given <= row_number_ || *given > MaxRows) {
    Fail("a row number out of order or out of range (" +
         (number != nullptr ? Excerpt(*number) : std::string()) + ")");
  }
  row_number_ = *given;
  cells.clear();
  column_ = 0;
}

void XlsxSheet::TakeCellPart(bool start, std::vector<std::string>& cells) {
  const std::string_view name = xml_->Name();
  if (name == "c") {
    if (start) {
      StartCell();
    } else {
      StoreCell(cells);
    }
  } else if (name == "v") {
    in_value_ = start;
  } else if (name == "t") {
    in_text_ = start;
  } else if (name == "rPh") {
    in_guide_ = start;
  }
}

void XlsxSheet::StartCell() {
  if (const std::string* reference = xml_->Attribute("r")) {
    const std::optional<std::size_t> column = ColumnOf(*reference);
    if (!column) Fail("a cell named " + Excerpt(*reference));
    column_ = *column;
  }
  if (column_ >= MaxColumns) Fail("a cell beyond column XFD");
  const std::string* type = xml_->Attribute("t");
  type_ = type != nullptr ? *type : "n";
  value_.clear();
}

void XlsxSheet::StoreCell(std::vector<std::string>& cells) {
  if (cells.size() <= column_) cells.resize(column_ + 1);
  std::string& cell = cells[column_++];
  if (type_ == "s") {
    const std::optional<std::size_t> index = NumberOf<std::size_t>(value_);
    if (!index || *index >= shared_strings_.size()) {
      Fail("a shared string that the workbook does not have (" + Excerpt(value_) + ")");
    }
    cell = shared_strings_[*index];
  } else if (type_ == "b") {
    cell = value_ == "1" ? "TRUE" : "FALSE";
  } else {
    cell = value_;
  }
}

}  // namespace loopwright
