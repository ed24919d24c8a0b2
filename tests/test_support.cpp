/*
 * Gives tests a temporary folder of their own, runs of the program and comparisons of text.
 * ScratchDir owns its folder from constructor to destructor, and its file methods resolve names
 * against that folder. RunTraxgen hands its work to RunProcess. SameText walks two texts to their
 * first difference and has ShownLine render the line there from each.
 */
#include "test_support.hpp"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/path_text.hpp"

namespace traxgen::testing {

ScratchDir::ScratchDir() {
  std::random_device rd;
  for (int i = 0; i < 100; ++i) {
    auto p = std::filesystem::temp_directory_path() /
             ("traxgen-test-" + std::to_string(rd()));
    // False means the folder already exists, so another number is tried; a folder left by another
    // run is never adopted. Other errors throw.
    if (std::filesystem::create_directory(p)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch folder");
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // A test may have taken away the owner's rights to the folder, which would block the removal.
  // Errors go to ec because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::File(std::string_view name) const {
  return platform::NameOf(path_ / platform::PathOf(name));
}

void ScratchDir::Write(std::string_view name, std::string_view bytes) const {
  // Binary mode keeps CR LF and lone LF bytes as given.
  std::ofstream out(path_ / platform::PathOf(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDir::Read(std::string_view name) const {
  // A file that cannot be opened reads as empty here, whereas ReadWholeFile throws.
  std::ifstream in(path_ / platform::PathOf(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ExeRun RunTraxgen(const std::filesystem::path& dir, const std::vector<std::string>& args,
                  std::string_view input) {
  std::vector<std::string> argv = {TRAXGEN_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(dir, argv, input);
}

namespace {

// The line of text that begins at begin, with its line end shown (CR as
// \r, LF as \n).
std::string ShownLine(std::string_view text, std::size_t begin) {
  if (begin >= text.size()) return "(the end of the text)";
  const std::size_t end = text.find('\n', begin);
  // The LF is kept so that a differing line end shows; a last line without one runs to the end.
  std::string line(text.substr(begin, end == std::string_view::npos ? end : end + 1 - begin));
  std::string shown;
  for (const char c : line) {
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

::testing::AssertionResult SameText(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t i = 0;
  std::size_t line = 1, begin = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) {
    if (actual[i] == '\n') {
      ++line;
      begin = i + 1;
    }
    ++i;
  }
  return ::testing::AssertionFailure()
         << "differs first in line " << line << " (" << actual.size() << " bytes, expected "
         << expected.size() << ")\n  got:      " << ShownLine(actual, begin)
         << "\n  expected: " << ShownLine(expected, begin);
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace traxgen::testing
