/*
 * Starts an Xvfb server on a display number nobody holds and owns it until destruction. The
 * constructor tries numbers from 70 upward, starts Xvfb on the first whose socket and lock file
 * are both absent, and polls until the server's socket appears. The destructor sends SIGTERM and
 * reaps the server. Running polls the child without blocking, and WindowNames returns xwininfo's
 * whole window tree for the display.
 */
#include "tests/export/private_display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "export/office_process.h"

namespace loopwright {

namespace {

constexpr char Xvfb[] = "/usr/bin/Xvfb";
constexpr char Xwininfo[] = "/usr/bin/xwininfo";

bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

// Each program must be executable: the constructor starts Xvfb, and WindowNames runs xwininfo.
bool PrivateDisplay::Available() { return access(Xvfb, X_OK) == 0 && access(Xwininfo, X_OK) == 0; }

PrivateDisplay::PrivateDisplay() {
  // The first number that no display holds, from well above those that sessions use.
  for (int number = 70; number < 200 && pid_ == 0; ++number) {
    const std::string digits = std::to_string(number);
    const std::string socket = "/tmp/.X11-unix/X" + digits;
    if (Exists(socket) || Exists("/tmp/.X" + digits + "-lock")) continue;
    name_ = ":" + digits;
    pid_ = StartProcess({Xvfb, name_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The socket's appearance is the only sign that the server is ready.
    while (!Exists(socket)) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;  // another display took the number first
        break;
      }
      if (std::chrono::steady_clock::now() > deadline)
        throw std::runtime_error("Xvfb did not start");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // Numbers 70 to 199 were all held or lost to other servers.
  if (pid_ == 0) throw std::runtime_error("no free display number for Xvfb");
}

PrivateDisplay::~PrivateDisplay() {
  kill(pid_, SIGTERM);
  // Blocks until the server has exited, so no zombie outlives the object.
  waitpid(pid_, nullptr, 0);
}

// WNOHANG returns 0 only while the child is still alive; once it has ended and been reaped,
// waitpid returns its pid or -1, and both read as not running.
bool PrivateDisplay::Running() const { return waitpid(pid_, nullptr, WNOHANG) == 0; }

std::string PrivateDisplay::WindowNames() const {
  const std::string command = std::string(Xwininfo) + " -display " + name_ + " -root -tree";
  std::string names;
  // When popen fails, the result is an empty string.
  if (FILE* tree = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, tree) != nullptr) names += buffer;
    pclose(tree);
  }
  return names;
}

}  // namespace loopwright
