#include "batch/xml_reader.h"

#include <charconv>

#include "batch/mirna_sequence.h"
#include "core/text.h"

namespace loopwright {

namespace {

constexpr std::size_t BlockBytes = std::size_t{64} << 10;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// The name without its namespace prefix: "x:row" is "row".
std::string_view LocalName(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

/// The character a reference between & and ; stands for, in UTF-8; empty when it is none.
std::string Referenced(std::string_view reference) {
  constexpr std::pair<std::string_view, std::string_view> Named[] = {
      {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}};
  for (const auto& [name, character] : Named) {
    if (reference == name) return std::string(character);
  }
  if (reference.size() < 2 || reference[0] != '#') return {};
  const bool hexadecimal = reference[1] == 'x';
  const std::string_view digits = reference.substr(hexadecimal ? 2 : 1);
  std::uint32_t code = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), code, hexadecimal ? 16 : 10);
  if (error != std::errc() || end != digits.data() + digits.size() || code == 0 ||
      code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {};
  }
  Text units;
  if (code > 0xFFFF) {
    units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
  } else {
    units += static_cast<char16_t>(code);
  }
  return ToUtf8(units);
}

}  // namespace

XmlReader::XmlReader(TextLines::ReadBytes read, std::string source_name)
    : read_(std::move(read)), source_name_(std::move(source_name)) {}

void XmlReader::Fail(const std::string& why) const { throw InputError(source_name_ + ": " + why); }

bool XmlReader::Have(std::size_t count) {
  while (buffer_.size() - pos_ < count && !at_end_) {
    if (buffer_.size() - pos_ > TextLines::MaxLineBytes) {
      Fail("a tag or text longer than " + std::to_string(TextLines::MaxLineBytes) + " bytes");
    }
    buffer_.erase(0, pos_);
    pos_ = 0;
    const std::size_t start = buffer_.size();
    buffer_.resize(start + BlockBytes);
    const std::size_t got = read_(buffer_.data() + start, BlockBytes);
    buffer_.resize(start + got);
    at_end_ = got == 0;
  }
  return buffer_.size() - pos_ >= count;
}

std::size_t XmlReader::Find(std::string_view what, std::size_t from) {
  for (;;) {
    const std::size_t found = buffer_.find(what, pos_ + from);
    if (found != std::string::npos) return found - pos_;
    // What is read holds no match: look again from where a match could still start.
    const std::size_t available = buffer_.size() - pos_;
    from = std::max(from, available >= what.size() ? available - what.size() + 1 : 0);
    if (!Have(available + 1)) return std::string::npos;
  }
}

XmlReader::Piece XmlReader::Next() {
  if (pending_end_) {
    pending_end_ = false;
    return Piece::End;
  }
  for (;;) {
    if (!Have(1)) return Piece::Done;
    if (buffer_[pos_] != '<') {
      ReadText();
      return Piece::Text;
    }
    Have(9);
    const std::string_view start(buffer_.data() + pos_, buffer_.size() - pos_);
    const auto skip_to = [&](std::string_view end, std::size_t from) {
      const std::size_t at = Find(end, from);
      if (at == std::string::npos) Fail("the XML ends inside a tag");
      pos_ += at + end.size();
      return at;
    };
    if (start.starts_with("<?")) {
      skip_to("?>", 2);
    } else if (start.starts_with("<!--")) {
      skip_to("-->", 4);
    } else if (start.starts_with("<![CDATA[")) {
      const std::size_t begin = pos_ + 9;
      const std::size_t length = skip_to("]]>", 9) - 9;
      text_.assign(buffer_, begin, length);
      if (!IsUtf8(text_)) Fail("not UTF-8 XML");
      return Piece::Text;
    } else if (start.starts_with("<!")) {
      skip_to(">", 2);
    } else {
      const bool closing = start.size() > 1 && start[1] == '/';
      ReadTag();
      return closing ? Piece::End : Piece::Start;
    }
  }
}

std::size_t XmlReader::TagEnd() {
  // The tag ends at the first > outside a quoted attribute value.
  char quote = 0;
  for (std::size_t end = 1;; ++end) {
    if (!Have(end + 1)) Fail("the XML ends inside a tag");
    const char c = buffer_[pos_ + end];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return end;
    }
  }
}

void XmlReader::ReadTag() {
  const std::size_t end = TagEnd();
  std::string_view tag(buffer_.data() + pos_ + 1, end - 1);
  attribute_count_ = 0;
  if (tag.starts_with('/')) {
    tag.remove_prefix(1);
    while (!tag.empty() && IsSpace(tag.back())) tag.remove_suffix(1);
    name_ = LocalName(tag);
  } else {
    pending_end_ = tag.ends_with('/');
    if (pending_end_) tag.remove_suffix(1);
    std::size_t at = 0;
    while (at < tag.size() && !IsSpace(tag[at])) ++at;
    name_ = LocalName(tag.substr(0, at));
    ReadAttributes(tag.substr(at));
  }
  pos_ += end + 1;
}

void XmlReader::ReadAttributes(std::string_view attributes) {
  for (std::size_t at = 0;;) {
    while (at < attributes.size() && IsSpace(attributes[at])) ++at;
    if (at == attributes.size()) return;
    const std::size_t equals = attributes.find('=', at);
    if (equals == std::string_view::npos) Fail("an attribute without a value in <" + name_ + ">");
    std::string_view attribute = attributes.substr(at, equals - at);
    while (!attribute.empty() && IsSpace(attribute.back())) attribute.remove_suffix(1);
    at = equals + 1;
    while (at < attributes.size() && IsSpace(attributes[at])) ++at;
    if (at == attributes.size() || (attributes[at] != '"' && attributes[at] != '\'')) {
      Fail("an attribute value without quotes in <" + name_ + ">");
    }
    // A quote in the tag's name can leave a value's own quote unclosed.
    const std::size_t close = attributes.find(attributes[at], at + 1);
    if (close == std::string_view::npos) Fail("an attribute value not closed in <" + name_ + ">");
    if (attribute_count_ == attributes_.size()) attributes_.emplace_back();
    auto& [key, value] = attributes_[attribute_count_++];
    key = LocalName(attribute);
    value.clear();
    AppendResolved(attributes.substr(at + 1, close - at - 1), value);
    at = close + 1;
  }
}

void XmlReader::ReadText() {
  std::size_t end = Find("<", 0);
  if (end == std::string::npos) end = buffer_.size() - pos_;
  text_.clear();
  AppendResolved(std::string_view(buffer_.data() + pos_, end), text_);
  pos_ += end;
  if (!IsUtf8(text_)) Fail("not UTF-8 XML");
}

void XmlReader::AppendResolved(std::string_view raw, std::string& out) const {
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t amp = raw.find('&', at);
    out.append(raw.substr(at, amp == std::string_view::npos ? raw.size() - at : amp - at));
    if (amp == std::string_view::npos) return;
    const std::size_t semicolon = raw.find(';', amp);
    const std::string character = semicolon == std::string_view::npos
                                      ? ""
                                      : Referenced(raw.substr(amp + 1, semicolon - amp - 1));
    if (character.empty()) Fail("an unknown reference " + Excerpt(raw.substr(amp, 12)));
    out += character;
    at = semicolon + 1;
  }
}

const std::string* XmlReader::Attribute(std::string_view name) const {
  for (std::size_t i = 0; i < attribute_count_; ++i) {
    if (attributes_[i].first == name) return &attributes_[i].second;
  }
  return nullptr;
}

}  // namespace loopwright
