#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/signals.hpp"
#include "run/conversion.hpp"

int main(int argc, char** argv) {
  traxgen::platform::InstallSignalHandlers();
  traxgen::platform::TerminalConsole console;
  return traxgen::RunMain(console, std::vector<std::string>(argv + 1, argv + argc));
}
