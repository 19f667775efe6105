#include "export/calc_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "core/run_time_error.h"

namespace loopwright {

namespace {

constexpr char CalcModuleFileName[] = "libloopwright_calc.so";

/// Modules stay loaded for the rest of the run: the office's libraries keep threads of
/// their own, so unloading would pull code from under them.
CalcServerFactory LoadFactory(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, CalcServerFactory> loaded;
  const std::lock_guard lock(mutex);
  if (const auto found = loaded.find(path); found != loaded.end()) return found->second;

  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    // The module is there but LibreOffice's libraries, which it links, are not. Nothing is
    // kept of a failed load, so the next export tries again.
    throw SpreadsheetNotInstalledError(dlerror());
  }
  const auto factory = reinterpret_cast<CalcServerFactory>(dlsym(module, CalcServerFactoryName));
  if (factory == nullptr) throw SpreadsheetNotInstalledError();
  loaded.emplace(path, factory);
  return factory;
}

}  // namespace

std::vector<std::string> CalcModulePaths() {
  std::vector<std::string> paths;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path folder = program.parent_path();
    paths.push_back(folder / CalcModuleFileName);
    paths.push_back(folder.parent_path() / "lib" / "loopwright" / CalcModuleFileName);
  }
#ifdef LOOPWRIGHT_CALC_MODULE_BUILD_PATH
  paths.push_back(LOOPWRIGHT_CALC_MODULE_BUILD_PATH);
#endif
  return paths;
}

std::unique_ptr<AutomationServer> LoadCalcServer(const CalcOptions& options,
                                                 const std::vector<std::string>& module_paths) {
  for (const std::string& path : module_paths) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    std::unique_ptr<AutomationServer> server(LoadFactory(path)(options));
    // The module answers any failure to make a server with null (calc_module_entry.cpp).
    if (!server) throw std::bad_alloc();
    return server;
  }
  throw SpreadsheetNotInstalledError();
}

}  // namespace loopwright
