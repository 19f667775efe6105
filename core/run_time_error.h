#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace loopwright {

/// The program's run-time error: a number and a description. Thrown where the fault is
/// found and caught once per front end.
class RunTimeError : public std::runtime_error {
 public:
  RunTimeError(int number, const std::string& description)
      : std::runtime_error(description), number_(number) {}

  int Number() const noexcept { return number_; }
  std::string Description() const { return what(); }

 private:
  int number_;
};

inline constexpr int OverflowErrorNumber = 6;

inline RunTimeError OverflowError() { return RunTimeError(OverflowErrorNumber, "Overflow"); }

/// Counts and positions of the sequence operations are 16-bit signed: a value past the
/// limit stops the operation rather than wrapping around.
inline std::int16_t CheckedInt16(long long value) {
  if (value > std::numeric_limits<std::int16_t>::max() ||
      value < std::numeric_limits<std::int16_t>::min()) {
    throw OverflowError();
  }
  return static_cast<std::int16_t>(value);
}

}  // namespace loopwright
