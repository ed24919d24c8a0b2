#include "run/conversion.hpp"

#include <exception>

#include "run/conversion_state.hpp"
#include "run/dialogue.hpp"
#include "run/scan.hpp"

namespace traxgen {

namespace {

// After a failed run the terrain file, which this run created, is removed:
// what it holds is incomplete.
void RemoveIncompleteOutput(RunFiles& files) {
  if (!files.output || files.outputComplete) return;
  const std::string path = files.output->path();
  files.output.reset();
  platform::RemoveFile(path);
}

}  // namespace

int RunProgram(platform::Console& console, const std::vector<std::string>& args) {
  if (args.size() > 1) {
    console.Diagnostic("traxgen: usage: traxgen [SOURCE]");
    return kExitUsage;
  }
  ConversionState s;
  s.io.console = &console;
  s.io.interactive = args.empty();
  RunFiles files;
  try {
    if (!StartUp(s, files, args.empty() ? std::string() : args[0])) return kExitConverted;
    ScanSource(s, files);
    return kExitConverted;
  } catch (const SourceError& e) {
    console.Diagnostic(e.what());
    RemoveIncompleteOutput(files);
    return kExitBadSource;
  } catch (const platform::FileError& e) {
    console.Diagnostic("traxgen: " + (e.file().empty() ? e.reason() : std::string(e.what())));
    RemoveIncompleteOutput(files);
    return kExitFileError;
  } catch (const std::exception& e) {
    console.Diagnostic(std::string("traxgen: ") + e.what());
    RemoveIncompleteOutput(files);
    return kExitBadSource;
  }
}

}  // namespace traxgen
