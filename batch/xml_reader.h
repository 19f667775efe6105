#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/text_lines.h"

namespace loopwright {

/// Reads UTF-8 XML one piece at a time, as a spreadsheet's parts need it: start and end tags
/// with their local names (a namespace prefix dropped) and attributes, and the text between,
/// with character references, the five named entities and CDATA sections resolved.
/// Declarations, comments, processing instructions and document types are skipped. Reads
/// in bounded memory: a tag or a text longer than TextLines::MaxLineBytes is an error.
class XmlReader {
 public:
  enum class Piece { Start, End, Text, Done };

  /// `source_name` names the part in messages.
  XmlReader(TextLines::ReadBytes read, std::string source_name);

  /// The next piece; a tag that closes itself (<c/>) comes as Start, then End. Throws
  /// InputError when the XML is malformed.
  Piece Next();
  /// The local name of the tag just read.
  std::string_view Name() const { return name_; }
  /// The value of the start tag's attribute of that local name; null when it has none.
  const std::string* Attribute(std::string_view name) const;
  /// The text just read.
  const std::string& Text() const { return text_; }
  const std::string& SourceName() const { return source_name_; }
  [[noreturn]] void Fail(const std::string& why) const;

 private:
  /// Makes sure `count` bytes from pos_ are read, as far as the part goes; false at its end.
  bool Have(std::size_t count);
  /// Where `what` starts from pos_ + `from` on, reading on as needed; npos at the part's end.
  std::size_t Find(std::string_view what, std::size_t from);
  /// Where the tag at pos_ ends, its > counted from its <.
  std::size_t TagEnd();
  void ReadTag();
  /// Reads a start tag's attributes, what follows its name.
  void ReadAttributes(std::string_view attributes);
  void ReadText();
  /// Appends the text with its references resolved.
  void AppendResolved(std::string_view raw, std::string& out) const;

  TextLines::ReadBytes read_;
  std::string source_name_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool at_end_ = false;
  bool pending_end_ = false;
  std::string name_;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::size_t attribute_count_ = 0;
  std::string text_;
};

}  // namespace loopwright
