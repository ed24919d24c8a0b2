#include <new>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/signals.hpp"
#include "run/conversion.hpp"

// The one place where every failure that is not a fault of one source or
// file ends: the run has cleaned up its files before the exception got here.
int main(int argc, char** argv) {
  traxgen::platform::InstallSignalHandlers();
  traxgen::platform::TerminalConsole console;
  try {
    return traxgen::RunProgram(console, std::vector<std::string>(argv + 1, argv + argc));
  } catch (const traxgen::platform::Interrupted& e) {
    console.Diagnostic("traxgen: interrupted");
    return e.ExitStatus();
  } catch (const std::bad_alloc&) {
    console.Diagnostic("traxgen: out of memory");
    return traxgen::kExitFileError;
  } catch (const std::exception& e) {
    console.Diagnostic(std::string("traxgen: ") + e.what());
    return traxgen::kExitFileError;
  } catch (...) {
    console.Diagnostic("traxgen: an unexpected failure ended the run");
    return traxgen::kExitFileError;
  }
}
