#include "export/uno_context.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <mutex>
#include <rtl/bootstrap.hxx>

namespace loopwright {

namespace css = com::sun::star;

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
