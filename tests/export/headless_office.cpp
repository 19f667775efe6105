#include "tests/export/headless_office.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "export/office_process.h"

namespace loopwright {

namespace {

constexpr char OfficeProgram[] = "/usr/lib/libreoffice/program/soffice";

std::filesystem::path TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "loopwright-office-XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

bool HeadlessOffice::Installed() { return access(OfficeProgram, X_OK) == 0; }

HeadlessOffice::HeadlessOffice()
    : profile_(TemporaryFolder()), pipe_name_("loopwright_test_" + profile_.filename().string()) {
  pid_ = StartProcess({OfficeProgram, "--headless", "--invisible", "--nologo", "--norestore",
                       "--nodefault", "--nolockcheck",
                       "-env:UserInstallation=file://" + profile_.string(),
                       OfficeAcceptArgument(pipe_name_)});
}

HeadlessOffice::~HeadlessOffice() {
  End(SIGTERM);
  std::error_code ignored;
  std::filesystem::remove_all(profile_, ignored);
  // An office that did not shut down cleanly leaves its pipe's socket behind.
  std::filesystem::remove("/tmp/OSL_PIPE_" + std::to_string(getuid()) + "_" + pipe_name_, ignored);
}

CalcOptions HeadlessOffice::Options() const {
  CalcOptions options;
  options.pipe_name = pipe_name_;
  options.hidden = true;
  return options;
}

void HeadlessOffice::Kill() { End(SIGKILL); }

void HeadlessOffice::End(int signal) {
  if (pid_ == 0) return;
  // The launcher and the office it starts share the session the launcher leads.
  kill(-pid_, signal);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(-pid_, SIGKILL);  // anything of the office's still left in its session
  pid_ = 0;
}

}  // namespace loopwright
