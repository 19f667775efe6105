#include "batch/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace loopwright {

namespace {

constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t Zip64EndSignature = 0x06064b50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t DirectorySignature = 0x02014b50;
constexpr std::uint32_t LocalSignature = 0x04034b50;
constexpr std::size_t EndBytes = 22;
constexpr std::size_t Zip64LocatorBytes = 20;
constexpr std::size_t Zip64EndBytes = 56;
constexpr std::size_t DirectoryEntryBytes = 46;
constexpr std::size_t LocalHeaderBytes = 30;
/// The longest comment after the end record, which is searched for from the end.
constexpr std::size_t MaxCommentBytes = 0xFFFF;
/// The largest directory read: a workbook's has a few dozen entries.
constexpr std::uint64_t MaxDirectoryBytes = std::uint64_t{64} << 20;
constexpr std::uint16_t Zip64ExtraId = 0x0001;
constexpr std::uint16_t Stored = 0;
constexpr std::uint16_t Deflated = 8;
constexpr std::uint16_t EncryptedFlag = 1;
/// The method an encrypted entry is taken to have: none that is read.
constexpr std::uint16_t Encrypted = 0xFFFF;
constexpr std::size_t BlockBytes = std::size_t{64} << 10;

/// A little-endian number of `bytes` bytes at `at`.
std::uint64_t Number(std::string_view data, std::size_t at, std::size_t bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes; i > 0; --i) {
    value = value << 8 | static_cast<unsigned char>(data[at + i - 1]);
  }
  return value;
}

/// Reads one entry's data, inflating it when it is deflated, and checks its size and CRC.
class EntryReader {
 public:
  EntryReader(ZipArchive::ReadAt read, std::string name, std::uint64_t offset,
              std::uint64_t compressed_size, std::uint64_t size, std::uint32_t crc, bool deflated)
      : read_(std::move(read)),
        name_(std::move(name)),
        offset_(offset),
        compressed_left_(compressed_size),
        size_(size),
        crc_(crc),
        deflated_(deflated) {
    // Negative window bits: raw deflate data, as zip stores it.
    if (deflated_ && inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~EntryReader() {
    if (deflated_) inflateEnd(&stream_);
  }
  EntryReader(const EntryReader&) = delete;
  EntryReader& operator=(const EntryReader&) = delete;

  std::size_t Read(char* buffer, std::size_t size) {
    const std::size_t got = deflated_ ? Inflate(buffer, size) : ReadStored(buffer, size);
    produced_ += got;
    running_crc_ = crc32_z(running_crc_, reinterpret_cast<const Bytef*>(buffer), got);
    if (got == 0 && (produced_ != size_ || running_crc_ != crc_)) Damaged();
    return got;
  }

 private:
  [[noreturn]] void Damaged() const { throw InputError(name_ + ": the archive is damaged"); }

  std::size_t ReadCompressed(char* buffer, std::size_t size) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, compressed_left_));
    if (wanted == 0) return 0;
    const std::size_t got = read_(offset_, buffer, wanted);
    if (got < wanted) Damaged();
    offset_ += got;
    compressed_left_ -= got;
    return got;
  }

  std::size_t ReadStored(char* buffer, std::size_t size) { return ReadCompressed(buffer, size); }

  std::size_t Inflate(char* buffer, std::size_t size) {
    stream_.next_out = reinterpret_cast<Bytef*>(buffer);
    stream_.avail_out = static_cast<uInt>(size);
    while (stream_.avail_out == size && !ended_) {
      if (stream_.avail_in == 0) {
        input_.resize(BlockBytes);
        const std::size_t got = ReadCompressed(input_.data(), input_.size());
        if (got == 0) Damaged();
        stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
        stream_.avail_in = static_cast<uInt>(got);
      }
      const int result = inflate(&stream_, Z_NO_FLUSH);
      if (result == Z_STREAM_END) {
        ended_ = true;
      } else if (result == Z_MEM_ERROR) {
        throw std::bad_alloc();
      } else if (result != Z_OK && result != Z_BUF_ERROR) {
        Damaged();
      }
    }
    return size - stream_.avail_out;
  }

  ZipArchive::ReadAt read_;
  std::string name_;
  std::uint64_t offset_;
  std::uint64_t compressed_left_;
  std::uint64_t size_;
  std::uint32_t crc_;
  bool deflated_;
  z_stream stream_{};
  std::string input_;
  bool ended_ = false;
  std::uint64_t produced_ = 0;
  uLong running_crc_ = crc32_z(0, nullptr, 0);
};

}  // namespace

ZipArchive::ZipArchive(ReadAt read, std::uint64_t size, std::string source_name)
    : read_(std::move(read)), source_name_(std::move(source_name)) {
  ReadDirectory(size);
}

ZipArchive ZipArchive::OpenFile(const std::string& path, std::string source_name) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const auto cannot_read = [&](int error) {
    return InputError("cannot read " + source_name + ": " + std::strerror(error));
  };
  if (descriptor < 0) throw cannot_read(errno);
  // The reading function owns the file: it is closed when the last copy of it goes.
  const std::shared_ptr<void> closer(nullptr, [descriptor](void*) { close(descriptor); });
  struct stat status {};
  if (fstat(descriptor, &status) != 0) throw cannot_read(errno);
  if (S_ISDIR(status.st_mode)) throw cannot_read(EISDIR);
  const std::string name = source_name;
  return ZipArchive(
      [descriptor, closer, name](std::uint64_t offset, char* buffer, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
          const ssize_t got =
              pread(descriptor, buffer + done, size - done, static_cast<off_t>(offset + done));
          if (got == 0) break;
          if (got < 0) {
            if (errno == EINTR) continue;
            throw InputError("cannot read " + name + ": " + std::strerror(errno));
          }
          done += static_cast<std::size_t>(got);
        }
        return done;
      },
      static_cast<std::uint64_t>(status.st_size), std::move(source_name));
}

void ZipArchive::Fail(const std::string& why) const { throw InputError(source_name_ + ": " + why); }

void ZipArchive::NotZip() const { Fail("not an xlsx workbook (no zip directory)"); }

std::string ZipArchive::ReadExactly(std::uint64_t offset, std::size_t size) const {
  std::string bytes(size, '\0');
  if (read_(offset, bytes.data(), size) != size)
    Fail("not an xlsx workbook (the archive is cut short)");
  return bytes;
}

ZipArchive::Directory ZipArchive::FindDirectory(std::uint64_t size) const {
  if (size < EndBytes) NotZip();
  const auto tail_size =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, EndBytes + MaxCommentBytes));
  const std::string tail = ReadExactly(size - tail_size, tail_size);
  std::size_t end = tail_size - EndBytes + 1;
  do {
    if (end-- == 0) NotZip();
  } while (Number(tail, end, 4) != EndSignature);
  Directory directory{Number(tail, end + 10, 2), Number(tail, end + 12, 4),
                      Number(tail, end + 16, 4)};

  // An archive of zip64 has its numbers in a record that a locator before the end points at.
  const std::uint64_t end_offset = size - tail_size + end;
  if (end_offset >= Zip64LocatorBytes) {
    const std::string locator = ReadExactly(end_offset - Zip64LocatorBytes, Zip64LocatorBytes);
    if (Number(locator, 0, 4) == Zip64LocatorSignature) {
      const std::string record = ReadExactly(Number(locator, 8, 8), Zip64EndBytes);
      if (Number(record, 0, 4) != Zip64EndSignature) NotZip();
      directory = {Number(record, 32, 8), Number(record, 40, 8), Number(record, 48, 8)};
    }
  }
  if (directory.offset > size || directory.size > size - directory.offset ||
      directory.size > MaxDirectoryBytes ||
      directory.entries > directory.size / DirectoryEntryBytes) {
    NotZip();
  }
  return directory;
}

std::size_t ZipArchive::ReadEntry(const std::string& directory, std::size_t at) {
  if (at + DirectoryEntryBytes > directory.size() ||
      Number(directory, at, 4) != DirectorySignature) {
    NotZip();
  }
  Entry entry;
  const auto flags = static_cast<std::uint16_t>(Number(directory, at + 8, 2));
  entry.method = static_cast<std::uint16_t>(Number(directory, at + 10, 2));
  if ((flags & EncryptedFlag) != 0) entry.method = Encrypted;
  entry.crc = static_cast<std::uint32_t>(Number(directory, at + 16, 4));
  entry.compressed_size = Number(directory, at + 20, 4);
  entry.size = Number(directory, at + 24, 4);
  const auto name_bytes = static_cast<std::size_t>(Number(directory, at + 28, 2));
  const auto extra_bytes = static_cast<std::size_t>(Number(directory, at + 30, 2));
  const auto comment_bytes = static_cast<std::size_t>(Number(directory, at + 32, 2));
  entry.header_offset = Number(directory, at + 42, 4);
  const std::size_t name_at = at + DirectoryEntryBytes;
  const std::size_t next = name_at + name_bytes + extra_bytes + comment_bytes;
  if (next > directory.size()) NotZip();
  ReadZip64Extra(std::string_view(directory).substr(name_at + name_bytes, extra_bytes), entry);
  entries_.emplace(directory.substr(name_at, name_bytes), entry);
  return next;
}

void ZipArchive::ReadZip64Extra(std::string_view extras, Entry& entry) {
  for (std::size_t extra = 0; extra + 4 <= extras.size();) {
    const auto id = Number(extras, extra, 2);
    const auto length = static_cast<std::size_t>(Number(extras, extra + 2, 2));
    const std::size_t values_end = std::min(extra + 4 + length, extras.size());
    // It holds, in this order, the 64-bit values whose 32-bit fields are all ones.
    std::size_t value = extra + 4;
    for (std::uint64_t* field : {&entry.size, &entry.compressed_size, &entry.header_offset}) {
      if (id != Zip64ExtraId || *field != 0xFFFFFFFF || value + 8 > values_end) continue;
      *field = Number(extras, value, 8);
      value += 8;
    }
    extra += 4 + length;
  }
}

void ZipArchive::ReadDirectory(std::uint64_t size) {
  const Directory found = FindDirectory(size);
  const std::string directory = ReadExactly(found.offset, static_cast<std::size_t>(found.size));
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < found.entries; ++i) at = ReadEntry(directory, at);
}

TextLines::ReadBytes ZipArchive::Open(std::string_view name) const {
  const auto found = entries_.find(std::string(name));
  if (found == entries_.end()) {
    Fail("not an xlsx workbook (it has no " + std::string(name) + ")");
  }
  const Entry& entry = found->second;
  if (entry.method != Stored && entry.method != Deflated) {
    Fail(std::string(name) + " is encrypted or compressed in a way that is not read");
  }
  const std::string header = ReadExactly(entry.header_offset, LocalHeaderBytes);
  if (Number(header, 0, 4) != LocalSignature) Fail("not an xlsx workbook (a damaged archive)");
  const std::uint64_t data_offset =
      entry.header_offset + LocalHeaderBytes + Number(header, 26, 2) + Number(header, 28, 2);
  const auto reader = std::make_shared<EntryReader>(
      read_, source_name_ + " (" + std::string(name) + ")", data_offset, entry.compressed_size,
      entry.size, entry.crc, entry.method == Deflated);
  return [reader](char* buffer, std::size_t size) { return reader->Read(buffer, size); };
}

}  // namespace loopwright
