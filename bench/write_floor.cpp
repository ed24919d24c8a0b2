// The write() floor of a conversion: the bytes of the files it wrote, held
// in memory, written again to new files beside them with 1 MiB write()
// calls, files created and closed as the conversion does it. Prints the
// seconds taken; the copies are removed. With --reserve, each file's blocks
// are first reserved whole with fallocate, which the conversion does for the
// terrain file and, step by step as it grows, for TEMP.TMP.
//
// usage: traxgen_write_floor [--reserve] FILE...

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const bool reserve = argc > 1 && std::string(argv[1]) == "--reserve";
  if (reserve) {
    --argc;
    ++argv;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: traxgen_write_floor [--reserve] FILE...\n");
    return 2;
  }
  std::vector<std::string> contents;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  constexpr std::size_t kChunk = 1024 * 1024;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 1; i < argc; ++i) {
    const std::string copy = std::string(argv[i]) + ".floor";
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return 1;
    const std::string& bytes = contents[static_cast<std::size_t>(i - 1)];
    if (reserve) ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size()));
    for (std::size_t done = 0; done < bytes.size();) {
      const std::size_t n = std::min(kChunk, bytes.size() - done);
      const ssize_t written = ::write(fd, bytes.data() + done, n);
      if (written <= 0) return 1;
      done += static_cast<std::size_t>(written);
    }
    ::close(fd);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int i = 1; i < argc; ++i) ::unlink((std::string(argv[i]) + ".floor").c_str());
  std::printf("%.6f\n", seconds);
  return 0;
}
