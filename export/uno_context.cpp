#include "export/uno_context.h"

#include <signal.h>

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <mutex>
#include <rtl/bootstrap.hxx>

namespace loopwright {

namespace css = com::sun::star;

namespace {

/// Blocks SIGPIPE in the calling thread while it lives. A connection's reader and writer
/// threads start from the thread that connects and keep its mask, so a write to an office
/// that has just died fails with an error instead of ending the whole program.
class BrokenPipeSignalBlocked {
 public:
  BrokenPipeSignalBlocked() {
    sigemptyset(&broken_pipe_);
    sigaddset(&broken_pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &broken_pipe_, &previous_);
  }
  BrokenPipeSignalBlocked(const BrokenPipeSignalBlocked&) = delete;
  BrokenPipeSignalBlocked& operator=(const BrokenPipeSignalBlocked&) = delete;
  ~BrokenPipeSignalBlocked() {
    if (sigismember(&previous_, SIGPIPE) == 0) {
      const timespec no_wait{};
      while (sigtimedwait(&broken_pipe_, nullptr, &no_wait) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t broken_pipe_;
  sigset_t previous_;
};

}  // namespace

css::uno::Reference<css::uno::XComponentContext> LocalUnoContext() {
  static std::mutex mutex;
  // Never destroyed: disposing the context while the office's bridge threads still run at
  // exit crashes.
  static auto* context = new css::uno::Reference<css::uno::XComponentContext>();
  const std::lock_guard lock(mutex);
  if (!context->is()) {
    // Without it the bootstrap looks for its files beside this program and crashes instead
    // of throwing. Set in-process, so the environment stays untouched for other threads.
    rtl::Bootstrap::set("URE_BOOTSTRAP",
                        rtl::OUString::createFromAscii((std::string("vnd.sun.star.pathname:") +
                                                        OfficeProgramFolder + "/fundamentalrc")
                                                           .c_str()));
    *context = cppu::defaultBootstrap_InitialComponentContext();
  }
  return *context;
}

css::uno::Reference<css::uno::XComponentContext> ResolveOfficeContext(
    const std::string& pipe_name) {
  const BrokenPipeSignalBlocked for_the_connection_threads;
  const auto resolver = css::bridge::UnoUrlResolver::create(LocalUnoContext());
  const rtl::OUString url = "uno:pipe,name=" + rtl::OUString::createFromAscii(pipe_name.c_str()) +
                            ";urp;StarOffice.ComponentContext";
  return css::uno::Reference<css::uno::XComponentContext>(resolver->resolve(url),
                                                          css::uno::UNO_QUERY_THROW);
}

rtl::OUString ToOUString(const Text& text) {
  return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.data()),
                       static_cast<sal_Int32>(text.size()));
}

Text ToText(const rtl::OUString& text) {
  return Text(reinterpret_cast<const char16_t*>(text.getStr()),
              static_cast<std::size_t>(text.getLength()));
}

std::string ToUtf8String(const rtl::OUString& text) {
  return rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr();
}

}  // namespace loopwright
