#include "tests/export/headless_office.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "export/office_process.h"

namespace loopwright {

namespace {

constexpr char OfficeProgram[] = "/usr/lib/libreoffice/program/soffice";
constexpr char FolderPrefix[] = "loopwright-office-";
/// Written into the profile folder: the test's process id, then the office's.
constexpr char OwnersFile[] = "owners";

/// A zombie counts as ended: nobody may be left to reap it.
bool Running(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
  std::string id, name, state;
  return status >> id >> name >> state && state != "Z";
}

/// Ends the offices of test processes that died without ending them (a crash or an abort
/// skips the destructor), so that they do not pile up run after run.
void EndOfficesOfDeadTests() {
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(FolderPrefix, 0) != 0) continue;
    std::ifstream owners(entry.path() / OwnersFile);
    pid_t test = 0;
    pid_t office = 0;
    if (!(owners >> test >> office) || Running(test)) continue;
    // Only a process started with this very profile is ended, whatever reuses its id.
    std::ifstream command_line("/proc/" + std::to_string(office) + "/cmdline");
    const std::string command((std::istreambuf_iterator<char>(command_line)), {});
    if (command.find(entry.path().string()) != std::string::npos) kill(-office, SIGKILL);
    std::filesystem::remove_all(entry.path(), error);
  }
}

}  // namespace

std::filesystem::path NewOfficeFolder() {
  EndOfficesOfDeadTests();
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(FolderPrefix) + "XXXXXX"));
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void EndOfficesUnder(const std::filesystem::path& folder) {
  const std::string profile_argument = OfficeProfileArgument(folder.string());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (bool any = true; any && std::chrono::steady_clock::now() < deadline;) {
    any = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream command_line(entry.path() / "cmdline");
      const std::string command((std::istreambuf_iterator<char>(command_line)), {});
      const pid_t pid = std::stoi(name);
      if (command.find(profile_argument) == std::string::npos || !Running(pid)) continue;
      kill(pid, SIGKILL);
      any = true;
    }
    if (any) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool HeadlessOffice::Installed() { return access(OfficeProgram, X_OK) == 0; }

HeadlessOffice::HeadlessOffice()
    : profile_(NewOfficeFolder()), pipe_name_("loopwright_test_" + profile_.filename().string()) {
  pid_ = StartProcess({OfficeProgram, "--headless", "--invisible", "--nologo", "--norestore",
                       "--nodefault", "--nolockcheck", OfficeProfileArgument(profile_.string()),
                       OfficeAcceptArgument(pipe_name_)});
  std::ofstream(profile_ / OwnersFile) << getpid() << ' ' << pid_ << '\n';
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

void HeadlessOffice::Freeze() { kill(-pid_, SIGSTOP); }

void HeadlessOffice::Thaw() { kill(-pid_, SIGCONT); }

void HeadlessOffice::End(int signal) {
  if (pid_ == 0) return;
  Thaw();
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
