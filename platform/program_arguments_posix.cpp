/*
 * Copies the bytes of argv unchanged; argc must be at least 1.
 */
#include "platform/program_arguments.hpp"

namespace traxgen::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace traxgen::platform
