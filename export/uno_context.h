#pragma once

#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>
#include <string>

#include "core/text.h"

namespace loopwright {

/// The folder of the office's programs, libraries and bootstrap files on Debian.
inline constexpr char OfficeProgramFolder[] = "/usr/lib/libreoffice/program";

/// This process's own UNO context, bootstrapped once from the office's installation.
/// Throws cppu::BootstrapException or css::uno::Exception when that fails.
css::uno::Reference<css::uno::XComponentContext> LocalUnoContext();

/// Asks the office listening on the pipe for its context, once. Throws
/// css::connection::NoConnectException when nothing listens there yet.
css::uno::Reference<css::uno::XComponentContext> ResolveOfficeContext(const std::string& pipe_name);

rtl::OUString ToOUString(const Text& text);
Text ToText(const rtl::OUString& text);
std::string ToUtf8String(const rtl::OUString& text);

}  // namespace loopwright
