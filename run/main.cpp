#include <string>
#include <vector>

#include "platform/console.hpp"
#include "run/conversion.hpp"

int main(int argc, char** argv) {
  traxgen::platform::TerminalConsole console;
  return traxgen::RunProgram(console, std::vector<std::string>(argv + 1, argv + argc));
}
