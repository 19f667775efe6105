#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace loopwright {

/// The numbers of the run-time errors the program raises.
enum class ErrorNumber : int {
  InvalidProcedureCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  SubscriptOutOfRange = 9,
  TypeMismatch = 13,
  CannotCreateObject = 429,
  ServerUnavailable = 462,
  ApplicationDefined = 1004,
};

/// The program's run-time error: a number and a description. Thrown where the fault is
/// found and caught once per front end. Made by the factories below, which hold every
/// number and description the program uses.
class RunTimeError : public std::runtime_error {
 public:
  RunTimeError(ErrorNumber number, const std::string& description)
      : std::runtime_error(description), number_(number) {}

  int Number() const noexcept { return static_cast<int>(number_); }
  ErrorNumber Kind() const noexcept { return number_; }
  std::string Description() const { return what(); }

 private:
  ErrorNumber number_;
};

/// The error as messages name it: "run-time error 6: Overflow".
inline std::string Describe(const RunTimeError& error) {
  return "run-time error " + std::to_string(error.Number()) + ": " + error.Description();
}

// The engine's errors.

/// A step was given a value it cannot work on: a microRNA shorter than the anchor, or a
/// calculation with no defined result.
inline RunTimeError InvalidProcedureCallError() {
  return RunTimeError(ErrorNumber::InvalidProcedureCall, "Invalid procedure call or argument");
}
/// A 16-bit count or a calculation went past its limit.
inline RunTimeError OverflowError() { return RunTimeError(ErrorNumber::Overflow, "Overflow"); }
inline RunTimeError OutOfMemoryError() {
  return RunTimeError(ErrorNumber::OutOfMemory, "Out of memory");
}
/// A text that should hold a number does not.
inline RunTimeError TypeMismatchError() {
  return RunTimeError(ErrorNumber::TypeMismatch, "Type mismatch");
}

// The spreadsheet export's errors. `detail` is what the office or the system said.

/// No spreadsheet application is installed.
inline RunTimeError SpreadsheetNotInstalledError(const std::string& detail = {}) {
  return RunTimeError(ErrorNumber::CannotCreateObject,
                      "The spreadsheet application is not installed: LibreOffice Calc was not "
                      "found. Install LibreOffice Calc (Debian package libreoffice-calc) to "
                      "export designs." +
                          (detail.empty() ? std::string() : " (" + detail + ")"));
}
/// The spreadsheet application is installed but could not be started or did not answer.
inline RunTimeError SpreadsheetNotStartedError(const std::string& reason) {
  return RunTimeError(ErrorNumber::CannotCreateObject,
                      "LibreOffice Calc could not be started: " + reason);
}
/// The application ended or crashed while the export was talking to it.
inline RunTimeError SpreadsheetConnectionLostError() {
  return RunTimeError(ErrorNumber::ServerUnavailable,
                      "The connection to LibreOffice Calc was lost: the office ended or crashed "
                      "during the export.");
}
/// No worksheet of the new workbook answers to the name looked up.
inline RunTimeError WorksheetNotFoundError(const std::string& name) {
  return RunTimeError(
      ErrorNumber::SubscriptOutOfRange,
      "Subscript out of range: the workbook has no worksheet named \"" + name + "\".");
}
/// The sheet found under the name is not a worksheet.
inline RunTimeError NotAWorksheetError(const std::string& name) {
  return RunTimeError(ErrorNumber::TypeMismatch,
                      "Type mismatch: \"" + name + "\" is not a worksheet.");
}
/// The application refused a call.
inline RunTimeError SpreadsheetCallRefusedError(const std::string& detail) {
  return RunTimeError(ErrorNumber::ApplicationDefined,
                      "LibreOffice Calc refused the call: " + detail);
}
/// The user closed the new workbook while the export was writing it.
inline RunTimeError WorkbookClosedError() {
  return RunTimeError(ErrorNumber::ApplicationDefined,
                      "The workbook was closed before the export finished.");
}
/// The export failed for a reason of its own, outside any call to the application.
inline RunTimeError ExportFailedError(const std::string& detail) {
  return RunTimeError(ErrorNumber::ApplicationDefined, "Export failed: " + detail);
}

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
