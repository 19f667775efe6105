#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "export/calc_options.h"

namespace loopwright {

/// A LibreOffice of the test's own: headless, with a private profile in a temporary folder
/// and its own pipe, started in a session of its own and ended by its process id.
class HeadlessOffice {
 public:
  HeadlessOffice();
  HeadlessOffice(const HeadlessOffice&) = delete;
  HeadlessOffice& operator=(const HeadlessOffice&) = delete;
  ~HeadlessOffice();

  /// True when LibreOffice is installed where the Calc server expects it.
  static bool Installed();

  /// Options that connect to this office (it is not started again) and keep workbooks
  /// hidden, as an office without a display needs.
  CalcOptions Options() const;
  const std::string& PipeName() const { return pipe_name_; }

  /// Ends the office at once, as a crash would.
  void Kill();
  /// Stops the office where it is (SIGSTOP), as a frozen one that keeps its connections.
  void Freeze();
  /// Lets a frozen office go on.
  void Thaw();

 private:
  void End(int signal);

  std::filesystem::path profile_;
  std::string pipe_name_;
  pid_t pid_ = 0;
};

/// A new folder of the test's own under the temporary folder, for offices' profiles.
std::filesystem::path NewOfficeFolder();

/// Ends every office of this user started with a profile inside the folder, and waits
/// until they are gone.
void EndOfficesUnder(const std::filesystem::path& folder);

}  // namespace loopwright
