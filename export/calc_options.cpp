#include "export/calc_options.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace loopwright {

namespace {

constexpr char OfficeProgram[] = "/usr/lib/libreoffice/program/soffice";
constexpr char PipePrefix[] = "loopwright_";
/// Where LibreOffice keeps a user's profile under the user's configuration folder.
constexpr char OfficeProfileFolder[] = "/libreoffice/4";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string HomeFolder() {
  if (std::string home = Environment("HOME"); !home.empty()) return home;
  const passwd* user = getpwuid(getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

/// 64-bit FNV-1a: enough to keep apart the few sessions of one user, with no library.
std::uint64_t Hash(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211u;
  }
  return hash;
}

/// A file URL of an absolute path, every byte outside the unreserved characters and the
/// slash percent-encoded.
std::string FileUrl(std::string_view path) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                       c == '~' || c == '/';
    if (plain) {
      url += c;
    } else {
      url += '%';
      url += Hex[byte >> 4];
      url += Hex[byte & 0xF];
    }
  }
  return url;
}

}  // namespace

OfficeSession CurrentOfficeSession() {
  OfficeSession session;
  session.user_id = getuid();
  session.display = Environment("DISPLAY");
  session.wayland_display = Environment("WAYLAND_DISPLAY");
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') config = HomeFolder() + "/.config";
  session.profile = config + OfficeProfileFolder;
  return session;
}

std::string SessionPipeName(const OfficeSession& session) {
  // The fields are joined with a byte none of them holds, so that no two sessions join alike.
  const std::string key = std::to_string(session.user_id) + '\0' + session.display + '\0' +
                          session.wayland_display + '\0' + session.profile;
  static constexpr char Hex[] = "0123456789abcdef";
  std::string name = PipePrefix;
  const std::uint64_t hash = Hash(key);
  for (int shift = 60; shift >= 0; shift -= 4) name += Hex[(hash >> shift) & 0xF];
  return name;
}

CalcOptions CalcOptionsFor(const OfficeSession& session) {
  CalcOptions options;
  options.pipe_name = SessionPipeName(session);
  options.session = session;
  // --nodefault: no start centre besides the new workbook; --norestore: no recovery dialog
  // that would hold up the connection. A second launch with the same profile hands these
  // to the office already running with it.
  options.office_command = {OfficeProgram, OfficeProfileArgument(session.profile),
                            "--nologo",    "--norestore",
                            "--nodefault", OfficeAcceptArgument(options.pipe_name)};
  return options;
}

CalcOptions DefaultCalcOptions() { return CalcOptionsFor(CurrentOfficeSession()); }

std::string OfficeAcceptArgument(const std::string& pipe_name) {
  return "--accept=pipe,name=" + pipe_name + ";urp;StarOffice.ComponentContext";
}

std::string OfficeProfileArgument(const std::string& profile) {
  return "-env:UserInstallation=" + FileUrl(profile);
}

}  // namespace loopwright
