#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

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

/// The program's run-time error: a number, an English description for the command line
/// and the logs, and a Chinese message for the window. Thrown where the fault is found and
/// caught once per front end. Made by the factories below, which hold every number,
/// description and message the program uses.
class RunTimeError : public std::runtime_error {
 public:
  RunTimeError(ErrorNumber number, const std::string& description, std::string message)
      : std::runtime_error(description), number_(number), message_(std::move(message)) {}

  int Number() const noexcept { return static_cast<int>(number_); }
  ErrorNumber Kind() const noexcept { return number_; }
  std::string Description() const { return what(); }
  /// What the window shows, in UTF-8: what happened and what to do, then any technical
  /// detail on a line of its own.
  const std::string& Message() const noexcept { return message_; }

 private:
  ErrorNumber number_;
  std::string message_;
};

/// The error as messages name it: "run-time error 6: Overflow".
inline std::string Describe(const RunTimeError& error) {
  return "run-time error " + std::to_string(error.Number()) + ": " + error.Description();
}

namespace run_time_error_detail {

/// A sentence for the user followed, when there is one, by what a library or the system
/// said, which stays in its own language.
inline std::string WithDetail(std::string sentence, const std::string& detail) {
  if (!detail.empty()) sentence += "\n" + detail;
  return sentence;
}

}  // namespace run_time_error_detail

// The engine's errors.

/// A step was given a value it cannot work on: a microRNA shorter than the anchor, or a
/// calculation with no defined result.
inline RunTimeError InvalidProcedureCallError() {
  return RunTimeError(ErrorNumber::InvalidProcedureCall, "Invalid procedure call or argument",
                      "无效的过程调用或参数：无法对这条序列进行计算。请检查输入的 miRNA "
                      "序列后重试。");
}
/// A 16-bit count or a calculation went past its limit.
inline RunTimeError OverflowError() {
  return RunTimeError(ErrorNumber::Overflow, "Overflow",
                      "溢出：序列太长，超出了程序能计算的范围，没有得到设计结果。请输入较短的 "
                      "miRNA 序列后重试。");
}
inline RunTimeError OutOfMemoryError() {
  return RunTimeError(ErrorNumber::OutOfMemory, "Out of memory",
                      "内存不足，操作没有完成。请关闭其他程序或使用较短的序列后重试。");
}
/// A text that should hold a number does not.
inline RunTimeError TypeMismatchError() {
  return RunTimeError(ErrorNumber::TypeMismatch, "Type mismatch",
                      "类型不匹配：应为数值的结果不是数值，计算无法继续。请检查输入的序列后"
                      "重试。");
}

// The spreadsheet export's errors. `detail` is what the office or the system said.

/// No spreadsheet application is installed.
inline RunTimeError SpreadsheetNotInstalledError(const std::string& detail = {}) {
  return RunTimeError(ErrorNumber::CannotCreateObject,
                      "The spreadsheet application is not installed: LibreOffice Calc was not "
                      "found. Install LibreOffice Calc (Debian package libreoffice-calc) to "
                      "export designs." +
                          (detail.empty() ? std::string() : " (" + detail + ")"),
                      run_time_error_detail::WithDetail(
                          "没有找到电子表格程序 LibreOffice Calc，无法导出。请安装 LibreOffice "
                          "Calc（Debian 软件包 libreoffice-calc）后再点击“导出”，无需重新启动"
                          "本程序。",
                          detail));
}
/// The spreadsheet application is installed but could not be started or did not answer.
inline RunTimeError SpreadsheetNotStartedError(const std::string& reason) {
  return RunTimeError(ErrorNumber::CannotCreateObject,
                      "LibreOffice Calc could not be started: " + reason,
                      run_time_error_detail::WithDetail(
                          "无法启动 LibreOffice Calc，没有导出。请确认 LibreOffice 能正常打开，"
                          "然后再点击“导出”。",
                          reason));
}
/// The office that answered shows its windows on another display: the user's profile is
/// open in another login, whose office a start here hands over to.
inline RunTimeError OfficeOnAnotherDisplayError(const std::string& display) {
  return RunTimeError(ErrorNumber::CannotCreateObject,
                      "LibreOffice Calc is open with your profile on another display (" + display +
                          "), where the workbook would appear. Close LibreOffice there and "
                          "export again.",
                      "您的 LibreOffice 配置文件正被另一个显示器（" + display +
                          "）上的 LibreOffice 使用，工作簿会出现在那里，所以没有导出。请先关闭"
                          "那里的 LibreOffice，然后再点击“导出”。");
}
/// The application ended or crashed while the export was talking to it.
inline RunTimeError SpreadsheetConnectionLostError() {
  return RunTimeError(ErrorNumber::ServerUnavailable,
                      "The connection to LibreOffice Calc was lost: the office ended or crashed "
                      "during the export.",
                      "与 LibreOffice Calc 的连接中断：导出过程中 LibreOffice 退出或崩溃了。"
                      "请再次点击“导出”。");
}
/// The user gave up waiting for an application that stopped answering.
inline RunTimeError ExportGivenUpError() {
  return RunTimeError(ErrorNumber::ServerUnavailable,
                      "The export was given up: LibreOffice Calc did not answer.",
                      "已放弃导出：LibreOffice Calc 没有响应。已写入的单元格留在工作簿中。"
                      "如果 LibreOffice 中打开了对话框，请先关闭它；如果 LibreOffice "
                      "已失去响应，请结束它。然后再点击“导出”。");
}
/// An export the user gave up is still waiting for the application.
inline RunTimeError ExportStillWaitingError() {
  return RunTimeError(ErrorNumber::ServerUnavailable,
                      "The previous export is still waiting for LibreOffice Calc to answer.",
                      "上一次导出仍在等待 LibreOffice Calc 响应，现在不能再次导出。请关闭 "
                      "LibreOffice 中打开的对话框，或结束失去响应的 LibreOffice，然后再点击"
                      "“导出”。");
}
/// No worksheet of the new workbook answers to the name looked up.
inline RunTimeError WorksheetNotFoundError(const std::string& name) {
  return RunTimeError(
      ErrorNumber::SubscriptOutOfRange,
      "Subscript out of range: the workbook has no worksheet named \"" + name + "\".",
      "下标越界：新工作簿中没有名为“" + name +
          "”的工作表，没有写入设计结果。请检查 LibreOffice Calc 的默认模板，然后再点击“导出”。");
}
/// The sheet found under the name is not a worksheet.
inline RunTimeError NotAWorksheetError(const std::string& name) {
  return RunTimeError(ErrorNumber::TypeMismatch,
                      "Type mismatch: \"" + name + "\" is not a worksheet.",
                      "类型不匹配：新工作簿中的“" + name +
                          "”不是工作表，没有写入设计结果。请检查 LibreOffice Calc "
                          "的默认模板，然后再点击“导出”。");
}
/// The application refused a call.
inline RunTimeError SpreadsheetCallRefusedError(const std::string& detail) {
  return RunTimeError(ErrorNumber::ApplicationDefined,
                      "LibreOffice Calc refused the call: " + detail,
                      run_time_error_detail::WithDetail(
                          "LibreOffice Calc 拒绝了导出的操作，导出没有完成。请关闭 LibreOffice "
                          "中打开的对话框，然后再点击“导出”。",
                          detail));
}
/// The user closed the new workbook while the export was writing it.
inline RunTimeError WorkbookClosedError() {
  return RunTimeError(ErrorNumber::ApplicationDefined,
                      "The workbook was closed before the export finished.",
                      "导出完成之前新工作簿被关闭了。请再次点击“导出”，并在导出完成后再关闭"
                      "工作簿。");
}
/// The export failed for a reason of its own, outside any call to the application.
inline RunTimeError ExportFailedError(const std::string& detail) {
  return RunTimeError(ErrorNumber::ApplicationDefined, "Export failed: " + detail,
                      run_time_error_detail::WithDetail("导出失败。请再次点击“导出”。", detail));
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
