#include "cli/output_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace loopwright {

namespace fs = std::filesystem;

OutputFile::OutputFile(const std::string& path, bool open_stream) {
  if (path.empty() || path == "-") return;
  final_ = fs::absolute(path);
  std::string hidden_name = final_.filename().string();
  hidden_name.insert(0, 1, '.');
  hidden_name += ".XXXXXX";
  std::string name = (final_.parent_path() / hidden_name).string();
#ifdef _WIN32
  temporary_ = name.substr(0, name.size() - 7) + ".partial";
#else
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) {
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  }
  close(descriptor);
  temporary_ = name;
#endif
  if (!open_stream) return;
  file_.open(temporary_, std::ios::binary | std::ios::trunc);
  if (!file_) throw std::runtime_error("cannot write " + path);
}

OutputFile::~OutputFile() {
  if (!temporary_.empty() && !committed_) {
    file_.close();
    std::error_code ignored;
    fs::remove(temporary_, ignored);
  }
}

std::ostream& OutputFile::Stream() { return IsStandardOutput() ? std::cout : file_; }

void OutputFile::Commit() {
  if (IsStandardOutput()) {
    std::cout.flush();
    return;
  }
  if (file_.is_open()) {
    file_.close();
    if (file_.fail()) throw std::runtime_error("cannot write " + final_.string());
  }
  std::error_code error;
  fs::rename(temporary_, final_, error);
  if (error) throw std::runtime_error("cannot write " + final_.string() + ": " + error.message());
  committed_ = true;
}

}  // namespace loopwright
