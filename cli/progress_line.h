#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace loopwright {

/// A progress line on a terminal's error stream for batches that run longer than a second:
/// records done, rate and, when the input's size is known, time left. Silent elsewhere.
class ProgressLine {
 public:
  /// `total_bytes` is the input's size, or 0 when unknown.
  ProgressLine(std::FILE* terminal, std::uint64_t total_bytes);
  ~ProgressLine();

  void Update(std::uint64_t records_done, std::uint64_t bytes_read);
  /// Clears the line.
  void Finish();

 private:
  using Clock = std::chrono::steady_clock;

  std::FILE* terminal_;
  std::uint64_t total_bytes_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_shown_{};
  bool shown_ = false;
};

}  // namespace loopwright
