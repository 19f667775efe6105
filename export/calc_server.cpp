#include "export/calc_server.h"

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XEventListener.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/theMacroExpander.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/exc_hlp.hxx>
#include <cppuhelper/implbase1.hxx>
#include <map>
#include <optional>
#include <rtl/ref.hxx>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "core/run_time_error.h"
#include "export/office_process.h"
#include "export/uno_context.h"
#include "export/uno_message.h"

namespace loopwright {

namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

/// English name of a new workbook's first worksheet; localized offices use their own.
constexpr char DefaultFirstSheetName[] = "Sheet1";

std::string Seconds(std::chrono::milliseconds duration) {
  return std::to_string((duration.count() + 999) / 1000) + " s";
}

/// Waits for an office this process started, in the background, so that it leaves no
/// zombie once the user closes it.
void ReapInBackground(pid_t pid) {
  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
    }
  }).detach();
}

/// The exit status of a started office that has ended, or nothing while it runs.
std::optional<int> EndedWithStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// Ends an office this process started that did not answer, and everything it started in
/// its session, so that no invisible office is left running: asked first, then forced.
void EndOffice(pid_t pid) {
  kill(-pid, SIGTERM);
  bool ended = false;
  for (int wait = 0; wait < 30 && !ended; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ended = EndedWithStatus(pid).has_value();
  }
  kill(-pid, SIGKILL);
  if (!ended) {
    while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
    }
  }
}

/// Connects to the office on the pipe, starting it when nothing answers there. A second
/// start of the same user's office hands its arguments to the running one and exits with
/// status 0, so the polling goes on until the office answers or the bound runs out. The
/// bound covers the polling only: an office that accepts the connection and then never
/// answers holds the call until its caller gives up on it.
/// The office's context when it answers on the pipe; nothing, with what was heard in
/// `last_answer`, while it does not.
std::optional<Reference<css::uno::XComponentContext>> TryOffice(const CalcOptions& options,
                                                                std::string& last_answer) {
  try {
    return ResolveOfficeContext(options.pipe_name);
  } catch (const css::connection::NoConnectException&) {
    // Office exceptions while connecting are not errors yet: the polling goes on, and only
    // its end becomes the program's error.
    last_answer = "nothing answered";
  } catch (const css::uno::Exception& starting) {
    // An office still starting up may accept the pipe before it can answer.
    last_answer = WithoutSourceLocation(ToUtf8String(starting.Message));
  }
  return std::nullopt;
}

/// Starts the office the first time, when the options say how; afterwards notices when the
/// office started ends, which is an error when its status says it failed.
void StartOrWatchOffice(const CalcOptions& options, std::optional<pid_t>& office,
                        bool& office_running) {
  if (!office && !options.office_command.empty()) {
    try {
      office = StartProcess(options.office_command);
      office_running = true;
    } catch (const std::system_error& error) {
      // The system's error becomes the program's: no office program, or none that starts.
      if (error.code() == std::errc::no_such_file_or_directory) {
        throw SpreadsheetNotInstalledError();
      }
      throw SpreadsheetNotStartedError(error.code().message());
    }
    return;
  }
  if (!office_running) return;
  if (const std::optional<int> status = EndedWithStatus(*office)) {
    office_running = false;
    if (*status != 0) {
      throw SpreadsheetNotStartedError("the office ended at start-up with status " +
                                       std::to_string(*status) + ".");
    }
  }
}

Reference<css::uno::XComponentContext> ConnectToOffice(const CalcOptions& options) {
  const auto deadline = std::chrono::steady_clock::now() + options.connect_bound;
  std::optional<pid_t> office;
  bool office_running = false;
  std::string last_answer = "nothing answered";
  for (;;) {
    if (auto context = TryOffice(options, last_answer)) {
      if (office_running) ReapInBackground(*office);
      return *context;
    }
    StartOrWatchOffice(options, office, office_running);
    if (std::chrono::steady_clock::now() >= deadline) {
      if (office_running) EndOffice(*office);
      throw SpreadsheetNotStartedError("it did not answer within " +
                                       Seconds(options.connect_bound) + " (" + last_answer + ").");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

/// Refuses an office whose windows show on another display than the session's. The office
/// expands the names of environment variables to its own values.
void CheckOnSessionDisplays(const Reference<css::uno::XComponentContext>& office,
                            const OfficeSession& session) {
  const Reference<css::util::XMacroExpander> expander = css::util::theMacroExpander::get(office);
  const std::string display = ToUtf8String(expander->expandMacros("${DISPLAY}"));
  const std::string wayland_display = ToUtf8String(expander->expandMacros("${WAYLAND_DISPLAY}"));
  if (display != session.display || wayland_display != session.wayland_display) {
    throw OfficeOnAnotherDisplayError(wayland_display.empty() ? display : wayland_display);
  }
}

/// Learns from the office when the user closes the workbook, which Calc does not report
/// on every later call.
class CloseWatch final : public cppu::WeakImplHelper1<css::lang::XEventListener> {
 public:
  void SAL_CALL disposing(const css::lang::EventObject&) override { closed_ = true; }
  bool Closed() const { return closed_; }

 private:
  std::atomic<bool> closed_ = false;
};

/// One connection to the office, shared by the application and every object reached from
/// it.
struct Session {
  Reference<css::uno::XComponentContext> office;
  Reference<css::frame::XDesktop2> desktop;
  Reference<css::sheet::XSpreadsheetDocument> active_workbook;
  rtl::Reference<CloseWatch> close_watch;

  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() { StopWatching(); }

  void Watch(const Reference<css::sheet::XSpreadsheetDocument>& workbook) {
    StopWatching();
    active_workbook = workbook;
    close_watch = new CloseWatch;
    Reference<css::lang::XComponent>(workbook, UNO_QUERY_THROW)
        ->addEventListener(close_watch.get());
  }

  void StopWatching() noexcept {
    if (!active_workbook.is() || !close_watch.is()) return;
    try {
      Reference<css::lang::XComponent>(active_workbook, UNO_QUERY_THROW)
          ->removeEventListener(close_watch.get());
    } catch (const css::uno::Exception&) {
      // The workbook is closed or the office gone: no listener is left to remove.
    }
  }

  bool WorkbookClosed() const { return close_watch.is() && close_watch->Closed(); }

  bool Connected() const {
    try {
      return office->getServiceManager().is();
    } catch (const css::uno::Exception&) {
      return false;
    }
  }
};

void CheckWorkbookOpen(const Session& session) {
  if (session.WorkbookClosed()) {
    throw WorkbookClosedError();
  }
}

/// Runs one call to the office; its exceptions carry no number, so they become the
/// program's errors by what went wrong: the connection lost, the workbook closed, or the
/// call refused with the office's own words. RunTimeErrors thrown inside pass unchanged.
template <typename Call>
auto Guarded(const Session* session, Call&& call) {
  try {
    return call();
  } catch (const css::uno::Exception& error) {
    if (session != nullptr && !session->Connected()) {
      throw SpreadsheetConnectionLostError();
    }
    if (session != nullptr) CheckWorkbookOpen(*session);
    std::string message = WithoutSourceLocation(ToUtf8String(error.Message));
    if (message.empty()) message = ToUtf8String(cppu::getCaughtException().getValueTypeName());
    throw SpreadsheetCallRefusedError(message);
  }
}

enum class Kind { Application, Workbooks, Workbook, Worksheets, Worksheet, Range };

struct Entry {
  Kind kind;
  Reference<css::uno::XInterface> object;
  std::shared_ptr<Session> session;
};

class CalcServer final : public AutomationServer {
 public:
  explicit CalcServer(CalcOptions options) : options_(std::move(options)) {}

  ServerObject CreateApplication() override {
    auto session = std::make_shared<Session>();
    try {
      LocalUnoContext();
    } catch (const cppu::BootstrapException& error) {
      // This process's own UNO runtime did not start: the office cannot be reached either.
      throw SpreadsheetNotStartedError(ToUtf8String(error.getMessage()));
    } catch (const css::uno::Exception& error) {
      throw SpreadsheetNotStartedError(WithoutSourceLocation(ToUtf8String(error.Message)));
    }
    session->office = ConnectToOffice(options_);
    return Guarded(session.get(), [&] {
      if (options_.session) CheckOnSessionDisplays(session->office, *options_.session);
      session->desktop = css::frame::Desktop::create(session->office);
      return Add(Kind::Application, session->desktop, session);
    });
  }

  ServerObject Workbooks(ServerObject application) override {
    const Entry& entry = Find(application, Kind::Application);
    return Add(Kind::Workbooks, entry.session->desktop, entry.session);
  }

  ServerObject AddWorkbook(ServerObject workbooks) override {
    const Entry& entry = Find(workbooks, Kind::Workbooks);
    return Guarded(entry.session.get(), [&] {
      css::uno::Sequence<css::beans::PropertyValue> arguments(options_.hidden ? 1 : 0);
      if (options_.hidden) {
        arguments.getArray()[0] = css::beans::PropertyValue("Hidden", 0, css::uno::Any(true),
                                                            css::beans::PropertyState_DIRECT_VALUE);
      }
      const Reference<css::sheet::XSpreadsheetDocument> workbook(
          entry.session->desktop->loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                                       arguments),
          UNO_QUERY);
      if (!workbook.is()) {
        throw SpreadsheetCallRefusedError("no new workbook was created.");
      }
      if (!options_.workbook_title.empty()) {
        // The frame's title shows; Save As offers the document's title as the file name.
        const rtl::OUString title = rtl::OStringToOUString(
            rtl::OString(options_.workbook_title.data(),
                         static_cast<sal_Int32>(options_.workbook_title.size())),
            RTL_TEXTENCODING_UTF8);
        Reference<css::frame::XTitle>(workbook, UNO_QUERY_THROW)->setTitle(title);
        Reference<css::document::XDocumentPropertiesSupplier>(workbook, UNO_QUERY_THROW)
            ->getDocumentProperties()
            ->setTitle(title);
      }
      entry.session->Watch(workbook);
      return Add(Kind::Workbook, workbook, entry.session);
    });
  }

  void SetVisible(ServerObject application, bool visible) override {
    const Entry& entry = Find(application, Kind::Application);
    if (options_.hidden || !entry.session->active_workbook.is()) return;
    Guarded(entry.session.get(), [&] {
      const Reference<css::frame::XModel> model(entry.session->active_workbook, UNO_QUERY_THROW);
      const Reference<css::awt::XWindow> window =
          model->getCurrentController()->getFrame()->getContainerWindow();
      window->setVisible(visible);
      if (const Reference<css::awt::XTopWindow> top(window, UNO_QUERY); visible && top.is()) {
        top->toFront();
      }
      return 0;
    });
  }

  ServerObject Worksheets(ServerObject application) override {
    const Entry& entry = Find(application, Kind::Application);
    return Guarded(entry.session.get(), [&] {
      CheckWorkbookOpen(*entry.session);
      if (!entry.session->active_workbook.is()) {
        throw SpreadsheetCallRefusedError("no workbook is open.");
      }
      return Add(Kind::Worksheets, entry.session->active_workbook->getSheets(), entry.session);
    });
  }

  ServerObject WorksheetByName(ServerObject worksheets, const Text& name) override {
    const Entry& entry = Find(worksheets, Kind::Worksheets);
    return Guarded(entry.session.get(), [&] {
      const Reference<css::container::XIndexAccess> sheets(entry.object, UNO_QUERY_THROW);
      const rtl::OUString wanted = ToOUString(name);
      Reference<css::uno::XInterface> found;
      for (sal_Int32 index = 0; index < sheets->getCount() && !found.is(); ++index) {
        const Reference<css::container::XNamed> sheet(sheets->getByIndex(index), UNO_QUERY);
        if (sheet.is() && sheet->getName().equalsIgnoreAsciiCase(wanted)) found = sheet;
      }
      // A localized office names the first sheet of a new workbook in its own language.
      if (!found.is() && wanted.equalsIgnoreAsciiCase(DefaultFirstSheetName) &&
          sheets->getCount() > 0) {
        sheets->getByIndex(0) >>= found;
      }
      if (!found.is()) {
        throw WorksheetNotFoundError(ToUtf8String(wanted));
      }
      const Reference<css::sheet::XSpreadsheet> worksheet(found, UNO_QUERY);
      if (!worksheet.is()) {
        throw NotAWorksheetError(ToUtf8String(wanted));
      }
      return Add(Kind::Worksheet, worksheet, entry.session);
    });
  }

  ServerObject Cells(ServerObject worksheet) override {
    const Entry& entry = Find(worksheet, Kind::Worksheet);
    return Guarded(entry.session.get(), [&] {
      CheckWorkbookOpen(*entry.session);
      return Add(Kind::Range, Reference<css::table::XCellRange>(entry.object, UNO_QUERY_THROW),
                 entry.session);
    });
  }

  void PutCell(ServerObject range, std::int16_t row, std::int16_t column,
               const Text& value) override {
    const Entry& entry = Find(range, Kind::Range);
    Guarded(entry.session.get(), [&] {
      CheckWorkbookOpen(*entry.session);
      const Reference<css::table::XCellRange> cells(entry.object, UNO_QUERY_THROW);
      // setString keeps the text as it is: "22 nt" or "5'-" are not parsed as numbers or
      // formulas.
      const Reference<css::text::XTextRange> cell(cells->getCellByPosition(column - 1, row - 1),
                                                  UNO_QUERY_THROW);
      cell->setString(ToOUString(value));
      return 0;
    });
  }

  void PutNumber(ServerObject range, std::int16_t row, std::int16_t column, double value) override {
    const Entry& entry = Find(range, Kind::Range);
    Guarded(entry.session.get(), [&] {
      CheckWorkbookOpen(*entry.session);
      const Reference<css::table::XCellRange> cells(entry.object, UNO_QUERY_THROW);
      cells->getCellByPosition(column - 1, row - 1)->setValue(value);
      return 0;
    });
  }

  void Release(ServerObject object) noexcept override { objects_.erase(object); }

 private:
  ServerObject Add(Kind kind, const Reference<css::uno::XInterface>& object,
                   const std::shared_ptr<Session>& session) {
    const ServerObject id = next_id_++;
    objects_.emplace(id, Entry{kind, object, session});
    return id;
  }

  const Entry& Find(ServerObject id, Kind kind) const {
    const auto found = objects_.find(id);
    if (found == objects_.end() || found->second.kind != kind) {
      throw std::invalid_argument("CalcServer: not an object of the expected kind");
    }
    return found->second;
  }

  CalcOptions options_;
  std::map<ServerObject, Entry> objects_;
  ServerObject next_id_ = 1;
};

}  // namespace

std::unique_ptr<AutomationServer> MakeCalcServer(const CalcOptions& options) {
  return std::make_unique<CalcServer>(options);
}

}  // namespace loopwright
