// Runs a program with its streams in files: the Windows side.
#include <windows.h>

#include "test_support.hpp"

namespace traxgen::testing {

namespace {

// Going through char8_t makes path decode the bytes as UTF-8; plain char would be read in the
// active code page.
std::wstring Wide(const std::string& text) {
  const std::u8string utf8(text.begin(), text.end());
  return std::filesystem::path(utf8).wstring();
}

// One argument as the program's C library splits the command line back:
// in double quotes, with backslashes doubled before a quote.
std::wstring Quoted(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // For a\"b the one backslash becomes three before the quote: two stand for itself, the third
    // escapes the quote. Before any other character backslashes stay as they are.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// The handle is inheritable, so the child can use it as a standard stream. Writing creates or
// empties the file, reading needs it to exist, and failure gives INVALID_HANDLE_VALUE.
HANDLE OpenInherited(const std::filesystem::path& path, bool write) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(path.wstring().c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ExeRun RunProcess(const std::filesystem::path& dir, std::vector<std::string> argv,
                  std::string_view input) {
  const ScratchDir streams;
  streams.Write("in", input);
  // Kept in a writable string because CreateProcessW may modify the command line it is given.
  std::wstring commandLine;
  for (const std::string& arg : argv) {
    commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(Wide(arg));
  }

  ExeRun run;
  const HANDLE in = OpenInherited(streams.path() / "in", false);
  const HANDLE out = OpenInherited(streams.path() / "out", true);
  const HANDLE err = OpenInherited(streams.path() / "err", true);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  // The program starts only if all three streams opened; otherwise run.status keeps its initial
  // value. argv must not be empty, as argv[0] names the program.
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
      ::CreateProcessW(Wide(argv[0]).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                       nullptr, dir.wstring().c_str(), &startup, &process) != 0) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    // Codes above the int range turn negative: 0xC0000005, an access violation, becomes
    // -1073741819.
    if (::GetExitCodeProcess(process.hProcess, &code) != 0) run.status = static_cast<int>(code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  // Closed before streams goes out of scope, since files opened without FILE_SHARE_DELETE cannot
  // be removed while a handle is open.
  for (const HANDLE h : {in, out, err}) {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
  run.out = streams.Read("out");
  run.err = streams.Read("err");
  return run;
}

}  // namespace traxgen::testing
