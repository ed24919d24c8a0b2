// The entry of the import module; built into the module only.
#include "import/import.hpp"
#include "platform/signals.hpp"

namespace traxgen::import {

extern "C" __attribute__((visibility("default"))) int TraxgenImportEntry(
    platform::Console& console, const ImportOptions& options, int (*programSignal)()) {
  platform::InstallSignalHandlers();
  if (const int signal = programSignal(); signal != 0) throw platform::Interrupted(signal);
  return RunImport(console, options);
}

}  // namespace traxgen::import
