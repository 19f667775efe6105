#include "cli/input_options.h"

namespace loopwright {

namespace {

template <class Table>
std::string Names(const Table& table) {
  std::string names;
  for (const auto& [name, value] : table) names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

}  // namespace

std::optional<InputFormat> FindInputFormat(std::string_view name) {
  for (const auto& [format_name, format] : InputFormats) {
    if (format_name == Folded(name)) return format;
  }
  return std::nullopt;
}

std::optional<TextEncoding> FindEncoding(std::string_view name) {
  for (const auto& [encoding_name, encoding] : Encodings) {
    if (encoding_name == Folded(name)) return encoding;
  }
  return std::nullopt;
}

void AddInputOptions(CLI::App& app, std::string& input_format, std::string& encoding) {
  const std::string format_names = Names(InputFormats);
  app.add_option("--input-format", input_format, "how to read --input: " + format_names)
      ->check(NamedValues([](const std::string& name) { return FindInputFormat(name).has_value(); },
                          "an input format", format_names))
      ->type_name("FORMAT")
      ->default_str("auto");
  const std::string encoding_names = Names(Encodings);
  app.add_option("--encoding", encoding,
                 "the text encoding of --input: " + encoding_names +
                     "; auto reads UTF-8, UTF-16 with a byte-order mark, and tells GB18030 "
                     "from Windows-1252 by the bytes")
      ->check(NamedValues([](const std::string& name) { return FindEncoding(name).has_value(); },
                          "an encoding", encoding_names))
      ->type_name("ENCODING")
      ->default_str("auto");
}

}  // namespace loopwright
