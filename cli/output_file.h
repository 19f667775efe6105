#pragma once

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace loopwright {

/// Where results go: standard output, or a file that appears whole or not at all. A file is
/// written under a temporary name beside it and takes its name only on Commit; dropped
/// without Commit, the temporary file is removed.
class OutputFile {
 public:
  /// An empty path means standard output. With `open_stream` false the temporary file is
  /// left for a writer that opens it by name. Throws std::runtime_error when the file's
  /// folder cannot take it.
  explicit OutputFile(const std::string& path, bool open_stream = true);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::ostream& Stream();
  /// The temporary file, for writers that open it themselves; empty for standard output.
  const std::filesystem::path& TemporaryPath() const { return temporary_; }
  bool IsStandardOutput() const { return final_.empty(); }
  /// Moves the finished file into place. Throws std::runtime_error when it cannot.
  void Commit();

 private:
  std::filesystem::path final_;
  std::filesystem::path temporary_;
  std::ofstream file_;
  bool committed_ = false;
};

}  // namespace loopwright
