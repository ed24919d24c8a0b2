#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/program_arguments.hpp"
#include "run/conversion.hpp"

int main(int argc, char** argv) {
  traxgen::platform::TerminalConsole console;
  return traxgen::RunProgram(console, traxgen::platform::ProgramArguments(argc, argv));
}
