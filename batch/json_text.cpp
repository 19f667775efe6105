#include "batch/json_text.h"

#include <cstdio>

namespace loopwright {

namespace {

/// The escape of a character JSON does not allow as it is; null for any other.
const char* Escape(unsigned char c) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return nullptr;
  }
}

void AppendEscaped(std::string& out, std::string_view valid_utf8) {
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < valid_utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(valid_utf8[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(valid_utf8, plain_from, i - plain_from);
    plain_from = i + 1;
    if (const char* escape = Escape(c)) {
      out += escape;
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    }
  }
  out.append(valid_utf8, plain_from);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  if (IsUtf8(utf8))
    AppendEscaped(out, utf8);
  else
    AppendEscaped(out, ToUtf8(FromUtf8(utf8)));
  out += '"';
}

void AppendJsonString(std::string& out, TextView text) {
  out += '"';
  const std::size_t start = out.size();
  AppendUtf8(out, text);
  // Escaping may only lengthen what was just written: take it out and put it back escaped.
  const std::string written = out.substr(start);
  out.resize(start);
  AppendEscaped(out, written);
  out += '"';
}

}  // namespace loopwright
