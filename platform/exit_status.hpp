// The exit statuses of every command of the program.
#pragma once

namespace traxgen::platform {

inline constexpr int kExitSuccess = 0;
// The input is malformed: a source, a terrain file that fails its checks,
// a dataset, or a warning under --strict.
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;  // wrong arguments
// A file could not be read or written, or the run failed for another
// reason than its input (out of memory, a fault of the program).
inline constexpr int kExitFileError = 3;
// An interrupting signal ends the run with 128 + the signal's number
// (platform::Interrupted::ExitStatus).

}  // namespace traxgen::platform
