#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "batch/text_lines.h"

namespace loopwright {

/// Whether bytes start as a zip archive does (a local file header, "PK\3\4").
inline bool IsZip(std::string_view start) { return start.starts_with("PK\x03\x04"); }

/// The entries of a zip archive, read from its central directory (zip64 included), each read
/// as it is inflated, in bounded memory. Entries stored or deflated; their CRC is checked.
class ZipArchive {
 public:
  /// Reads up to `size` bytes at `offset` into `buffer`; fewer only at the end.
  using ReadAt = std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t size)>;

  /// Reads the directory of an archive of `size` bytes; named in messages as `source_name`.
  /// Throws InputError when it is not a zip archive.
  ZipArchive(ReadAt read, std::uint64_t size, std::string source_name);
  /// Opens a file; throws InputError with the system's reason when it cannot be read.
  static ZipArchive OpenFile(const std::string& path, std::string source_name);

  bool Has(std::string_view name) const { return entries_.contains(std::string(name)); }
  /// The bytes of the entry of that name, read block by block; 0 at its end. Throws
  /// InputError when there is no such entry, it is damaged or compressed in another way.
  TextLines::ReadBytes Open(std::string_view name) const;
  const std::string& SourceName() const { return source_name_; }

 private:
  struct Entry {
    std::uint64_t header_offset = 0;  ///< of its local header
    std::uint64_t compressed_size = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::uint16_t method = 0;
  };

  /// Where the central directory is, and how many entries it has.
  struct Directory {
    std::uint64_t entries = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
  };

  [[noreturn]] void Fail(const std::string& why) const;
  [[noreturn]] void NotZip() const;
  /// Reads exactly `size` bytes at `offset`, or fails: the archive is cut short.
  std::string ReadExactly(std::uint64_t offset, std::size_t size) const;
  void ReadDirectory(std::uint64_t size);
  /// Finds the directory from the end record (and zip64's) of an archive of `size` bytes.
  Directory FindDirectory(std::uint64_t size) const;
  /// Reads the directory's entry at `at`; where the next one starts.
  std::size_t ReadEntry(const std::string& directory, std::size_t at);
  /// Takes an entry's 64-bit sizes and offset from its zip64 extra field, among `extras`.
  static void ReadZip64Extra(std::string_view extras, Entry& entry);

  ReadAt read_;
  std::string source_name_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace loopwright
