#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "batch/record_reader.h"
#include "batch/text_encoding.h"

namespace loopwright {

/// The formats --input-format names.
inline constexpr std::pair<std::string_view, InputFormat> InputFormats[] = {
    {"auto", InputFormat::Auto},   {"fasta", InputFormat::Fasta}, {"fastq", InputFormat::Fastq},
    {"lines", InputFormat::Lines}, {"tsv", InputFormat::Tsv},     {"csv", InputFormat::Csv},
    {"xlsx", InputFormat::Xlsx}};

/// The encodings --encoding names.
inline constexpr std::pair<std::string_view, TextEncoding> Encodings[] = {
    {"auto", TextEncoding::Auto},
    {"utf-8", TextEncoding::Utf8},
    {"utf-16", TextEncoding::Utf16},
    {"gb18030", TextEncoding::Gb18030},
    {"windows-1252", TextEncoding::Windows1252}};

/// The format or encoding of a name, any letter case; nothing for another name.
std::optional<InputFormat> FindInputFormat(std::string_view name);
std::optional<TextEncoding> FindEncoding(std::string_view name);

/// A validator that accepts the names a lookup finds and lists them by name otherwise.
template <class Lookup>
CLI::Validator NamedValues(Lookup lookup, const std::string& kind, const std::string& names) {
  return CLI::Validator(
      [=](std::string& value) {
        return lookup(value) ? std::string()
                             : "'" + value + "' is not " + kind + "; give one of " + names;
      },
      "");
}

/// Adds --input-format and --encoding, which say how --input is read, to a command.
void AddInputOptions(CLI::App& app, std::string& input_format, std::string& encoding);

}  // namespace loopwright
