// The command line's options: how they are read and checked, and their help
// texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifdef TRAXGEN_IMPORT
#include "import/import.hpp"
#endif
#include "inspect/inspect.hpp"
#include "platform/console.hpp"

namespace traxgen {

// The name that stands for standard input or output.
inline constexpr const char* kStandardStream = "-";

// The options of all commands, as given.
struct CommandLineOptions {
  std::vector<std::string> sources;
  std::string output;
  bool force = false;
  std::string temp;
  bool noKeepTemp = false;
  bool strict = false;
  unsigned threads = 0;  // 0: as many as the cores allow
  std::string lang;
  bool quiet = false;
  bool verbose = false;
  bool progress = false;
  bool progressGiven = false;
  inspect::PictureFiles pictures;
  bool help = false;
  // traxgen inspect [SOURCE] FILE...
  std::vector<std::string> inspectFiles;
  std::string inspectSource;
  bool check = false;
  inspect::InspectOptions inspectOptions;
  bool inspectQuiet = false;
  bool inspectHelp = false;
#ifdef TRAXGEN_IMPORT
  // traxgen import DATASET...
  import::ImportOptions importOptions;
#endif
};

// What the command line asks for.
enum class Command {
  kNone,      // nothing more to do: help, the version or a misuse was told
  kDialogue,  // --lang alone: the dialogue in that text set
  kConvert,
  kInspect,
  kImport,
};

struct CommandLine {
  Command command = Command::kNone;
  int status = 0;  // the exit status, for kNone
  CommandLineOptions options;
};

// Reads args (without the program name) and checks what they allow
// together; help, the version and a misuse are told on the console.
CommandLine ParseCommandLine(platform::Console& console, const std::vector<std::string>& args);

// True when path names a folder: it ends in a separator or is one.
bool IsFolderName(const std::string& path);
bool ToStandardOutput(const std::string& name);
// How many of the pictures take standard output.
int PicturesToStandardOutput(const inspect::PictureFiles& pictures);
// The terrain file of source in the folder: its name with the ending .ASM.
std::string OutputInFolder(const std::string& folder, const std::string& source);

}  // namespace traxgen
