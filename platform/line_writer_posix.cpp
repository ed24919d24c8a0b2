// Writing lines, copying ranges of a file and the scratch file on POSIX
// systems.
#include "platform/line_writer.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/file_system.hpp"
#include "platform/scratch_file.hpp"
#include "platform/signals.hpp"
#include "platform/thread_start.hpp"

namespace traxgen::platform {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// True when a write to fd can wait without end: a pipe, socket or device,
// whose reader may be slow or gone.
bool MayWait(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode);
}

// Opens a file for the many small reads of the assembly. Where the system
// allows it (the file is the run's own), its access time is left as it is,
// which spares each read the time check.
int OpenForRangeReads(const std::string& path) {
#ifdef O_NOATIME
  if (const int fd = ::open(path.c_str(), O_RDONLY | O_NOATIME); fd >= 0 || errno != EPERM) {
    return fd;
  }
#endif
  return ::open(path.c_str(), O_RDONLY);
}

// Reads length bytes of fd from offset; a file that ends before is a
// FileError naming path.
void ReadAllAt(int fd, char* to, std::size_t length, std::uint64_t offset,
               const std::string& path) {
  while (length > 0) {
    const ssize_t got = ::pread(fd, to, length, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno != EINTR) throw FileError(path, SystemReason(errno));
      ThrowIfInterrupted();
      continue;
    }
    if (got == 0) throw FileError(path, "unexpected end of file");
    to += got;
    length -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
}

// Writes all of bytes to fd at offset; a failure is a FileError naming label.
void WriteAllAt(int fd, std::string_view bytes, std::uint64_t offset, const std::string& label) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      offset += static_cast<std::uint64_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    throw FileError(label, SystemReason(n < 0 ? errno : EIO));
  }
}

// Reads ranges of a file, each into its own place: ranges that follow each
// other closely in the file are read with one call, the bytes between them
// into a buffer that is dropped. The sections of a cell lie scattered over
// TEMP.TMP, a few kB each, and the kernel's work per read costs more than
// reading the few kB between two of them.
class RangeReads {
 public:
  RangeReads(int source, const std::string& sourcePath) : source_(source), path_(sourcePath) {}

  // Reads length bytes from offset into to, now or with the next ranges.
  void Add(char* to, std::size_t length, std::uint64_t offset) {
    if (count_ > 0) {
      const Range& last = ranges_[count_ - 1];
      const std::uint64_t end = last.offset + last.length;
      if (count_ == ranges_.size() || offset < end || offset - end > kGap) Read();
    }
    ranges_[count_++] = {to, length, offset};
  }
  // Reads what waits.
  void Read() {
    if (count_ == 0) return;
    std::array<iovec, 2 * kRanges> pieces;
    int n = 0;
    std::size_t total = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      const Range& r = ranges_[i];
      if (i > 0) {
        const std::uint64_t gap = r.offset - (ranges_[i - 1].offset + ranges_[i - 1].length);
        if (gap > 0) pieces[n++] = {gap_.data(), static_cast<std::size_t>(gap)};
        total += gap;
      }
      pieces[n++] = {r.to, r.length};
      total += r.length;
    }
    ssize_t got;
    while ((got = ::preadv(source_, pieces.data(), n, static_cast<off_t>(ranges_[0].offset))) < 0 &&
           errno == EINTR) {
      ThrowIfInterrupted();
    }
    // A short read or an error: each range once more on its own, which
    // tells the error or the end of the file.
    if (got != static_cast<ssize_t>(total)) {
      for (std::size_t i = 0; i < count_; ++i) {
        ReadAllAt(source_, ranges_[i].to, ranges_[i].length, ranges_[i].offset, path_);
      }
    }
    count_ = 0;
  }

 private:
  static constexpr std::size_t kGap = 16 * 1024;
  static constexpr std::size_t kRanges = 32;
  struct Range {
    char* to;
    std::size_t length;
    std::uint64_t offset;
  };

  int source_;
  const std::string& path_;
  std::array<Range, kRanges> ranges_;
  std::size_t count_ = 0;
  std::vector<char> gap_ = std::vector<char>(kGap);
};

// Fills to with the bytes of layout from begin on, its ranges read from
// source.
void FillStretch(const FileLayout& layout, std::uint64_t begin, std::string& to, int source,
                 const std::string& sourcePath) {
  const auto& pieces = layout.pieces();
  // The piece that holds begin: the last that starts at or before it.
  const auto startsAfter = [](std::uint64_t at, const FileLayout::Piece& p) { return at < p.at; };
  auto piece = std::upper_bound(pieces.begin(), pieces.end(), begin, startsAfter) - 1;
  RangeReads reads(source, sourcePath);
  std::size_t done = 0;
  while (done < to.size()) {
    const std::uint64_t skip = begin + done - piece->at;
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(piece->length - skip, to.size() - done));
    if (piece->isLine) {
      std::memcpy(to.data() + done, layout.text().data() + piece->offset + skip, n);
    } else {
      reads.Add(to.data() + done, n, piece->offset + skip);
    }
    done += n;
    ++piece;
  }
  reads.Read();
}

// Writes layout to fd from start on: threads threads, this one among them,
// each take the next stretch of up to stretch bytes until none is left, an
// error or a signal stops them. The error of the first stretch that failed
// is thrown once all have stopped.
void WriteLayoutAt(const FileLayout& layout, int source, const std::string& sourcePath, int fd,
                   std::uint64_t start, const std::string& label, unsigned threads,
                   std::size_t stretch) {
  const std::uint64_t stretches = (layout.size() + stretch - 1) / stretch;
  std::atomic<std::uint64_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::exception_ptr error;
  std::uint64_t failed = stretches;  // the stretch that error belongs to
  const auto work = [&] {
    std::string buffer;
    while (!stop && InterruptSignal() == 0) {
      const std::uint64_t k = next++;
      if (k >= stretches) return;
      try {
        const std::uint64_t begin = k * stretch;
        buffer.resize(
            static_cast<std::size_t>(std::min<std::uint64_t>(stretch, layout.size() - begin)));
        FillStretch(layout, begin, buffer, source, sourcePath);
        WriteAllAt(fd, buffer, start + begin, label);
      } catch (...) {
        const std::lock_guard lock(mutex);
        if (k < failed) {
          failed = k;
          error = std::current_exception();
        }
        stop = true;
      }
    }
  };
  // Fewer threads, where the system starts no more, write the same bytes.
  std::vector<std::thread> helpers;
  const std::uint64_t wanted = std::min<std::uint64_t>(threads, stretches);
  for (std::uint64_t i = 1; i < wanted; ++i) {
    std::thread helper;
    if (!TryStartThread(helper, work)) break;
    helpers.push_back(std::move(helper));
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  if (error) std::rethrow_exception(error);
  ThrowIfInterrupted();
}

}  // namespace

FileLineWriter::FileLineWriter(const std::string& path, Mode mode, std::string label)
    : path_(path), label_(label.empty() ? path : std::move(label)) {
  const int flags = O_WRONLY | O_CREAT | (mode == Mode::kCreateNew ? O_EXCL : O_TRUNC);
  // The open of a FIFO waits for its reader, until a signal ends the run.
  while ((fd_ = ::open(path.c_str(), flags, 0666)) < 0 && errno == EINTR) ThrowIfInterrupted();
  if (fd_ < 0) throw FileError(label_, SystemReason(errno));
  mayWait_ = MayWait(fd_);
}

FileLineWriter::FileLineWriter(int fd, std::string label, Descriptor descriptor)
    : path_(label),
      label_(std::move(label)),
      fd_(fd),
      ownsFd_(descriptor == Descriptor::kOwned),
      mayWait_(MayWait(fd)) {}

void FileLineWriter::Reserve(std::uint64_t bytes) {
#ifdef FALLOC_FL_KEEP_SIZE
  // Only blocks are reserved: the size stays, so a short reserve or one that
  // the file system refuses changes nothing but the speed.
  if (fd_ >= 0 && bytes > 0) {
    ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
  }
#else
  static_cast<void>(bytes);
#endif
}

void FileLineWriter::ReserveAsItGrows() { reserveAhead_ = !mayWait_; }

void FileLineWriter::ReserveAhead(std::size_t bytes) {
  if (!reserveAhead_ || reserveRefused_) return;
  written_ += bytes;
#ifdef FALLOC_FL_KEEP_SIZE
  // Blocks reserved before the writes spare each write finding its own, a
  // third of the time of writing a large file on ext4.
  constexpr std::uint64_t kStep = 32 << 20;
  if (written_ > reserved_ && fd_ >= 0) {
    const std::uint64_t end = written_ + kStep;
    if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(reserved_),
                    static_cast<off_t>(end - reserved_)) != 0) {
      reserveRefused_ = true;  // refused (or no room left): the writes go on without
      return;
    }
    reserved_ = end;
  }
#endif
}

void FileLineWriter::GiveBackReserve() {
  // Cutting the file to its own size frees the blocks beyond it, also those
  // of a reservation that failed halfway.
  struct stat info {};
  if (reserveAhead_ && ::fstat(fd_, &info) == 0) ::ftruncate(fd_, info.st_size);
  reserveAhead_ = false;
}

void FileLineWriter::WriteLayoutsOnThreads(unsigned threads, std::size_t stretch) {
  // A descriptor handed in may append, which puts every write at the end.
  if (fd_ < 0 || mayWait_ || !ownsFd_ || stretch == 0) return;
  layoutThreads_ = threads;
  layoutStretch_ = stretch;
}

void FileLineWriter::WriteLayout(const FileLayout& layout, FileRangeCopier& source) {
  if (layoutThreads_ == 0) return LineWriter::WriteLayout(layout, source);
  if (fd_ < 0) throw FileError(label_, "the file is closed");
  // What was written before goes out first; the layout follows where it
  // ends, and what comes after it where the layout ends.
  try {
    Flush();
    const off_t start = ::lseek(fd_, 0, SEEK_CUR);
    if (start < 0) throw FileError(label_, SystemReason(errno));
    WriteLayoutAt(layout, source.descriptor(), source.label(), fd_,
                  static_cast<std::uint64_t>(start), label_, layoutThreads_, layoutStretch_);
    if (::lseek(fd_, start + static_cast<off_t>(layout.size()), SEEK_SET) < 0) {
      throw FileError(label_, SystemReason(errno));
    }
  } catch (...) {
    if (fd_ >= 0) Abandon();
    throw;
  }
}

void FileLineWriter::WriteAll(int fd, std::string_view bytes, bool mayWait,
                              const std::string& label) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A signal that came between two writes would not break off the wait
    // of the next one on a full pipe.
    if (mayWait) ThrowIfInterrupted();
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      // A write that waits (on a full pipe) ends when the run is to end.
      if (const int signal = InterruptSignal(); signal != 0) throw Interrupted(signal);
      continue;
    }
    throw FileError(label, SystemReason(n < 0 ? errno : EIO));
  }
}

// Gives up the descriptor; closes it when it is the writer's own.
void FileLineWriter::Release() {
  if (fd_ >= 0) GiveBackReserve();
  if (ownsFd_) ::close(fd_);
  fd_ = -1;
}

void FileLineWriter::Close() {
  if (fd_ < 0) return;
  Flush();
  GiveBackReserve();
  const int fd = fd_;
  fd_ = -1;
  if (ownsFd_ && ::close(fd) != 0) throw FileError(label_, SystemReason(errno));
}

FileRangeCopier::FileRangeCopier(const std::string& path) : label_(path) {
  fd_ = OpenForRangeReads(path);
  if (fd_ < 0) throw FileError(path, SystemReason(errno));
}

FileRangeCopier::FileRangeCopier(int fd, std::string label)
    : label_(std::move(label)), fd_(fd), ownsFd_(false) {}

FileRangeCopier::~FileRangeCopier() {
  if (ownsFd_) ::close(fd_);
}

void FileRangeCopier::Copy(std::uint64_t offset, std::uint64_t length, LineWriter& out) {
  while (length > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(length, kReadChunk));
    // Read straight into the room of a writer that has one (a file's write
    // buffer), without a copy in between.
    char* const room = out.Room(want);
    if (!room && buffer_.empty()) buffer_.resize(kReadChunk);
    char* const to = room ? room : buffer_.data();
    const ssize_t got = ::pread(fd_, to, want, static_cast<off_t>(offset));
    const int error = errno;
    const auto read = static_cast<std::size_t>(std::max<ssize_t>(got, 0));
    if (room) {
      out.Commit(room + read);
    } else if (read > 0) {
      out.WriteKnownLines(std::string_view(to, read));
    }
    if (got < 0) {
      if (error == EINTR) continue;
      throw FileError(label_, SystemReason(error));
    }
    if (got == 0) throw FileError(label_, "unexpected end of file");
    offset += read;
    length -= read;
  }
}

std::unique_ptr<FileLineWriter> OpenStandardOutput(const std::string& label) {
  return std::make_unique<FileLineWriter>(STDOUT_FILENO, label);
}

ScratchFile::ScratchFile(const std::string& besidePath) {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(besidePath).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code unknown;
  const fs::path absolute = fs::absolute(besidePath, unknown).lexically_normal().parent_path();
  label_ = "scratch file in " + (unknown ? folder : absolute).string();
#ifdef O_TMPFILE
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return;
#endif
  // A file system without such files: a file of the C library's, which
  // loses its name as it is made.
  label_ = std::string("scratch file in ") + P_tmpdir;
  std::FILE* file = std::tmpfile();
  if (file == nullptr) throw FileError(label_, SystemReason(errno));
  fd_ = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
  const int error = errno;
  std::fclose(file);
  if (fd_ < 0) throw FileError(label_, SystemReason(error));
}

ScratchFile::~ScratchFile() { ::close(fd_); }

void ScratchFile::Append(std::string_view bytes) {
  WriteAllAt(fd_, bytes, size_, label_);
  size_ += bytes.size();
}

void ScratchFile::ReadAt(std::uint64_t offset, char* to, std::size_t length) const {
  ReadAllAt(fd_, to, length, offset, label_);
}

}  // namespace traxgen::platform
