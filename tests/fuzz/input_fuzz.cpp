// Fuzz target: the record readers on any bytes: records in every input format and
// encoding (byte-order marks, UTF-16, GB18030 and Windows-1252 given or told by the bytes,
// gzip, any line end), xlsx workbooks, the sequence rules, microRNA names and reference sets. Any
// failure must be a clear error, and what is read is always UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "batch/mirna_sequence.h"
#include "batch/record_reader.h"
#include "batch/reference_set.h"
#include "batch/xlsx_sheet.h"
#include "batch/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace loopwright;
  if (size == 0) return 0;
  // Xlsx comes from a file of its own; its value stands for the workbook read from the bytes.
  const auto format = static_cast<InputFormat>(data[0] % 7);
  const auto encoding = static_cast<TextEncoding>(data[0] / 8 % 5);
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::istringstream in(bytes);
  try {
    std::optional<RecordReader> reader;
    if (format == InputFormat::Xlsx) {
      const ZipArchive workbook(
          [&bytes](std::uint64_t offset, char* buffer, std::size_t wanted) {
            if (offset >= bytes.size()) return std::size_t{0};
            return bytes.copy(buffer, wanted, static_cast<std::size_t>(offset));
          },
          bytes.size(), "input.xlsx");
      reader.emplace(XlsxSheet(workbook), TableColumns());
    } else {
      reader.emplace(TextLines(in, "input", encoding), format);
    }
    while (auto record = reader->Next()) {
      if (!IsUtf8(record->text) || !IsUtf8(record->name) || !IsUtf8(Excerpt(record->name))) {
        std::abort();
      }
      const MirnaSequence mirna = ReadMirnaSequence(record->text);
      if (!mirna.refusal &&
          (mirna.sequence.size() < 6 || mirna.sequence.find_first_not_of(u"ACGU") != Text::npos)) {
        std::abort();
      }
      LooksLikeMirnaName(record->text);
    }
  } catch (const InputError&) {
  }

  std::istringstream reference_in(bytes);
  try {
    const ReferenceSet reference = ReferenceSet::Read(reference_in, "mature.fa");
    for (const ReferenceMirna& entry : reference.Entries()) {
      if (reference.Find(entry.name) == nullptr) std::abort();
      if (entry.sequence.find_first_not_of(u"ACGU") != Text::npos) std::abort();
    }
    reference.NearestNames(bytes.substr(0, 40), 3);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
