// The text files on Windows: names are UTF-8 and reach the system through its
// wide-character calls, so that drive letters, backslashes and names beyond
// ASCII all work; every file is opened in binary mode, so that CR LF is
// written and read exactly as it stands.
#include "platform/text_file.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/path_text.hpp"
#include "platform/utf16_windows.hpp"

namespace traxgen::platform {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// The C library's write takes an unsigned int count.
constexpr std::size_t kLargestWrite = 1u << 30;

std::string SystemReason(int error) { return std::strerror(error); }

// The C library's file information about path; false when there is none.
bool Stat(const std::string& path, struct _stat64& info) {
  return ::_wstat64(Utf16(path).c_str(), &info) == 0;
}

bool IsKind(const std::string& path, unsigned kind) {
  struct _stat64 info {};
  return Stat(path, info) && (info.st_mode & _S_IFMT) == kind;
}

// Opens a file for reading as bytes; folders are refused.
std::FILE* OpenForReading(const std::string& path) {
  // Windows refuses to open a folder as a file with "Permission denied".
  if (IsDirectory(path)) throw FileError(path, "is a directory");
  std::FILE* file = ::_wfopen(Utf16(path).c_str(), L"rbN");
  if (file == nullptr) throw FileError(path, SystemReason(errno));
  return file;
}

int OpenDescriptor(const std::string& path, int flags) {
  int fd = -1;
  const int error = ::_wsopen_s(&fd, Utf16(path).c_str(), flags | _O_BINARY | _O_NOINHERIT,
                                _SH_DENYNO, _S_IREAD | _S_IWRITE);
  if (error != 0) throw FileError(path, SystemReason(error));
  return fd;
}

// The identity of an existing file: its volume and its number there.
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE handle = ::CreateFileW(Utf16(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool got = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  return got;
}

}  // namespace

FileLineReader::FileLineReader(const std::string& path)
    : path_(path), file_(OpenForReading(path)) {}

FileLineReader::FileLineReader(std::FILE* file, std::string label)
    : path_(std::move(label)), file_(file), ownsFile_(false) {
  // Standard input starts in text mode, which would drop the CR of CR LF
  // and end the input at the first Ctrl-Z.
  ::_setmode(::_fileno(file), _O_BINARY);
}

// ---------------------------------------------------------------------------

FileLineWriter::FileLineWriter(const std::string& path, Mode mode) : path_(path) {
  // Windows gives "Permission denied" for a folder.
  if (IsDirectory(path)) throw FileError(path, SystemReason(EISDIR));
  const int create = mode == Mode::kCreateNew ? _O_EXCL : _O_TRUNC;
  fd_ = OpenDescriptor(path, _O_WRONLY | _O_CREAT | create);
}

FileLineWriter::FileLineWriter(int fd, std::string label)
    : path_(std::move(label)), fd_(fd), ownsFd_(false) {
  // Text mode would turn every LF into CR LF.
  ::_setmode(fd, _O_BINARY);
}

void FileLineWriter::Write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto want = static_cast<unsigned>(std::min(bytes.size() - done, kLargestWrite));
    const int n = ::_write(fd_, bytes.data() + done, want);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    const int error = n < 0 ? errno : ENOSPC;
    Release();
    buffer_.clear();
    throw FileError(path_, SystemReason(error));
  }
}

// Gives up the descriptor; closes it when it is the writer's own.
void FileLineWriter::Release() {
  if (ownsFd_) ::_close(fd_);
  fd_ = -1;
}

void FileLineWriter::Close() {
  if (fd_ < 0) return;
  Flush();
  const int fd = fd_;
  fd_ = -1;
  if (ownsFd_ && ::_close(fd) != 0) throw FileError(path_, SystemReason(errno));
}

// ---------------------------------------------------------------------------

FileRangeCopier::FileRangeCopier(const std::string& path)
    : path_(path), fd_(OpenDescriptor(path, _O_RDONLY)) {}

FileRangeCopier::~FileRangeCopier() { ::_close(fd_); }

void FileRangeCopier::Copy(std::uint64_t offset, std::uint64_t length, LineWriter& out) {
  if (length == 0) return;
  if (buffer_.empty()) buffer_.resize(kReadChunk);
  if (::_lseeki64(fd_, static_cast<__int64>(offset), SEEK_SET) < 0) {
    throw FileError(path_, SystemReason(errno));
  }
  while (length > 0) {
    const auto want = static_cast<unsigned>(std::min<std::uint64_t>(length, buffer_.size()));
    const int got = ::_read(fd_, buffer_.data(), want);
    if (got < 0) throw FileError(path_, SystemReason(errno));
    if (got == 0) throw FileError(path_, "unexpected end of file");
    out.WriteRaw(std::string_view(buffer_.data(), static_cast<std::size_t>(got)));
    length -= static_cast<std::uint64_t>(got);
  }
}

// ---------------------------------------------------------------------------

bool PathExists(const std::string& path) {
  // Does not follow a link: a link to nothing exists too.
  return ::GetFileAttributesW(Utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path) { return IsKind(path, _S_IFDIR); }

bool IsRegularFile(const std::string& path) { return IsKind(path, _S_IFREG); }

std::uint64_t FileSize(const std::string& path) {
  struct _stat64 info {};
  if (!Stat(path, info) || (info.st_mode & _S_IFMT) != _S_IFREG) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first {}, second {};
  return FileIdentity(a, first) && FileIdentity(b, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

bool SamePath(const std::string& a, const std::string& b) {
  if (SameFile(a, b)) return true;
  std::error_code errorA, errorB;
  namespace fs = std::filesystem;
  const fs::path pathA = fs::weakly_canonical(fs::absolute(PathOf(a), errorA), errorA);
  const fs::path pathB = fs::weakly_canonical(fs::absolute(PathOf(b), errorB), errorB);
  if (errorA || errorB) return false;
  // Windows file names do not tell case apart: OUTPUT.ASM is output.asm.
  const std::wstring& nameA = pathA.native();
  const std::wstring& nameB = pathB.native();
  return ::CompareStringOrdinal(nameA.c_str(), static_cast<int>(nameA.size()), nameB.c_str(),
                                static_cast<int>(nameB.size()), TRUE) == CSTR_EQUAL;
}

void RemoveFile(const std::string& path) { ::DeleteFileW(Utf16(path).c_str()); }

void RenameFile(const std::string& from, const std::string& to) {
  if (::MoveFileExW(Utf16(from).c_str(), Utf16(to).c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    throw FileError(to, Win32Reason(::GetLastError()));
  }
}

std::unique_ptr<FileLineWriter> CreatePartialFile(const std::string& path) {
  for (int n = 0;; ++n) {
    const std::string name = path + ".partial" + (n == 0 ? std::string() : std::to_string(n));
    try {
      return std::make_unique<FileLineWriter>(name, FileLineWriter::Mode::kCreateNew);
    } catch (const FileError&) {
      // Another file has this name: try the next number, up to a point.
      if (!PathExists(name) || n >= 99) throw;
    }
  }
}

}  // namespace traxgen::platform
