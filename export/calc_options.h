#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace loopwright {

/// What tells the office of one login from another's: the user, the display the office
/// shows its windows on, and the office profile it runs with.
struct OfficeSession {
  unsigned user_id = 0;
  /// The X display (DISPLAY) and the Wayland display (WAYLAND_DISPLAY); either may be empty.
  std::string display;
  std::string wayland_display;
  /// Folder of the office's user profile.
  std::string profile;
};

/// Where the LibreOffice Calc server finds the office and how it treats the new workbook.
struct CalcOptions {
  /// Name of the UNO pipe the office accepts connections on.
  std::string pipe_name;
  /// Program and arguments that start the office when nothing answers on the pipe; empty
  /// means connect only, to an office started by someone else.
  std::vector<std::string> office_command;
  /// Upper bound on starting the office and connecting to it.
  std::chrono::milliseconds connect_bound{60000};
  /// Keeps new workbooks hidden, for offices that run without a display.
  bool hidden = false;
  /// The new workbook's title (UTF-8), which the office shows and offers as the file name when
  /// the workbook is first saved; empty for the office's own ("Untitled 1").
  std::string workbook_title;
  /// The session whose displays the office must show its windows on, when that is checked.
  /// LibreOffice runs one office per profile: with the profile open in another login, an
  /// office started here hands over to that login's office, which is then refused.
  std::optional<OfficeSession> session;
};

/// This process's session: its user and displays, and the user's own LibreOffice profile
/// ($XDG_CONFIG_HOME/libreoffice/4, or ~/.config/libreoffice/4), which LibreOffice uses
/// when it is started without one.
OfficeSession CurrentOfficeSession();

/// The pipe name of the session's office: the same for the same user, displays and profile,
/// and different when any of them differs, so that an export never reaches an office of
/// another login or profile. Letters, digits and underscores only.
std::string SessionPipeName(const OfficeSession& session);

/// The session's office: reused when it answers on the session's pipe, otherwise started
/// with the session's profile and its windows on the session's display.
CalcOptions CalcOptionsFor(const OfficeSession& session);

/// The office of this process's session.
CalcOptions DefaultCalcOptions();

/// The arguments that make an office accept UNO connections on the named pipe.
std::string OfficeAcceptArgument(const std::string& pipe_name);

/// The argument that makes an office run with the profile in the folder.
std::string OfficeProfileArgument(const std::string& profile);

}  // namespace loopwright
