/*
 * Sets up signal handling and the console, then passes the arguments to RunMain, whose result
 * becomes the exit status.
 */
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/program_arguments.hpp"
#include "platform/signals.hpp"
#include "run/conversion.hpp"

int main(int argc, char** argv) {
  traxgen::platform::InstallSignalHandlers();
  traxgen::platform::TerminalConsole console;
  return traxgen::RunMain(console, traxgen::platform::ProgramArguments(argc, argv));
}
