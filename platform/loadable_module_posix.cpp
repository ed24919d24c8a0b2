/*
 * Asks /proc for the program's own path, and dlopen and dlsym for a symbol's address.
 */
#include "platform/loadable_module.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace traxgen::platform {

std::string ProgramDirectory() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  // readlink cuts a long path without an error, so a result that fills the buffer counts as
  // unknown.
  if (length <= 0 || length == static_cast<ssize_t>(sizeof path)) return std::string();
  const std::string program(path, static_cast<std::size_t>(length));
  // "/opt/bin/tool" gives "/opt/bin"; a program directly in "/" gives "".
  return program.substr(0, program.rfind('/'));
}

void* LoadModuleSymbol(const std::vector<std::string>& paths, const char* symbol,
                       std::string& error) {
  for (std::size_t k = 0; k < paths.size(); ++k) {
    // The last path goes to dlopen unchecked, so that a missing module still yields the system's
    // reason.
    if (k + 1 < paths.size() && ::access(paths[k].c_str(), F_OK) != 0) continue;
    // Never unloaded: what it leaves behind (handlers, GDAL's state) may
    // point into it until the program ends.
    void* module = ::dlopen(paths[k].c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
      error = ::dlerror();
      return nullptr;
    }
    void* address = ::dlsym(module, symbol);
    if (address == nullptr) error = paths[k] + ": the module has no " + symbol;
    return address;
  }
  // Reached only when paths is empty.
  error = "no module to look for";
  return nullptr;
}

}  // namespace traxgen::platform
