#pragma once

#include <sys/types.h>

#include <string>

namespace loopwright {

/// A virtual X display of the test's own (Xvfb), as a second login of the same user would
/// have, ended with the test.
class PrivateDisplay {
 public:
  PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;
  ~PrivateDisplay();

  /// True when Xvfb and xwininfo are installed.
  static bool Available();

  /// The display's name, as DISPLAY holds it: ":N".
  const std::string& Name() const { return name_; }
  /// Whether the display's server still runs.
  bool Running() const;
  /// The names of the windows mapped on the display.
  std::string WindowNames() const;

 private:
  std::string name_;
  pid_t pid_ = 0;
};

}  // namespace loopwright
