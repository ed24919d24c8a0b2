// The text files on Windows: names are UTF-8 and reach the system through its
// wide-character calls, so that drive letters, backslashes and names beyond
// ASCII all work; every file is opened in binary mode, so that CR LF is
// written and read exactly as it stands.
#include "platform/file_system.hpp"
#include "platform/line_writer.hpp"

#include "platform/scratch_file.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/path_text.hpp"
#include "platform/signals.hpp"
#include "platform/utf16_windows.hpp"

namespace traxgen::platform {

namespace {

// The C library's write takes an unsigned int count.
constexpr std::size_t kLargestWrite = 1u << 30;

std::string SystemReason(int error) { return std::strerror(error); }

// The C library's file information about path; false when there is none.
bool Stat(const std::string& path, struct _stat64& info) {
  // The C library finds nothing for a name with a separator at its end
  // ("out/"), but for a drive's root ("C:\\").
  std::wstring name = Utf16(path);
  while (name.size() > 1 && (name.back() == L'/' || name.back() == L'\\') &&
         !(name.size() == 3 && name[1] == L':')) {
    name.pop_back();
  }
  return ::_wstat64(name.c_str(), &info) == 0;
}

bool IsKind(const std::string& path, unsigned kind) {
  struct _stat64 info {};
  return Stat(path, info) && (info.st_mode & _S_IFMT) == kind;
}

// Opens a file for reading as bytes; folders are refused. Others may
// write, rename and remove the file meanwhile, as they may on POSIX
// systems: a partial file that its run holds open is read so too.
std::FILE* OpenForReading(const std::string& path) {
  // Windows refuses to open a folder as a file with "Permission denied".
  if (IsDirectory(path)) throw FileError(path, "is a directory");
  const HANDLE handle = ::CreateFileW(Utf16(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw FileError(path, Win32Reason(::GetLastError()));
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    throw FileError(path, "no descriptor is free");
  }
  std::FILE* file = ::_fdopen(fd, "rb");
  if (file == nullptr) {
    const int error = errno;
    ::_close(fd);
    throw FileError(path, SystemReason(error));
  }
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

// True when a write to fd can wait without end: a pipe or a device, whose
// reader may be slow or gone.
bool MayWait(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  return handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK;
}

// Parts of a device name (\\.\NAME) that are disks, not streams.
bool IsDiskDevice(std::wstring_view name) {
  const auto starts = [&](std::wstring_view prefix) {
    return name.size() >= prefix.size() &&
           ::CompareStringOrdinal(name.data(), static_cast<int>(prefix.size()), prefix.data(),
                                  static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
  };
  return (name.size() == 2 && name[1] == L':') || starts(L"PhysicalDrive") ||
         starts(L"Harddisk") || starts(L"Volume") || starts(L"GLOBALROOT");
}

}  // namespace

FileLineReader::FileLineReader(const std::string& path)
    : path_(path), file_(OpenForReading(path)) {
  openedSize_ = RegularFileSize();
}

FileLineReader::FileLineReader(std::FILE* file, std::string label)
    : path_(std::move(label)), file_(file), ownsFile_(false) {
  // Standard input starts in text mode, which would drop the CR of CR LF
  // and end the input at the first Ctrl-Z.
  ::_setmode(::_fileno(file), _O_BINARY);
}

std::uint64_t FileLineReader::RegularFileSize() const {
  struct _stat64 info {};
  if (::_fstat64(::_fileno(file_), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

// Windows has no signal that breaks off a read: Ctrl-C ends a read of the
// console as if the input had ended, and is looked at there and before
// each read.
std::size_t FileLineReader::Read(char* to, std::size_t size) {
  ThrowIfInterrupted();
  const std::size_t got = std::fread(to, 1, size, file_);
  if (got == 0 && std::ferror(file_)) throw FileError(path_, SystemReason(errno));
  if (got == 0) ThrowIfInterrupted();
  return got;
}

// ---------------------------------------------------------------------------

FileLineWriter::FileLineWriter(const std::string& path, Mode mode, std::string label)
    : path_(path), label_(label.empty() ? path : std::move(label)) {
  // Windows gives "Permission denied" for a folder.
  if (IsDirectory(path)) throw FileError(label_, SystemReason(EISDIR));
  const int create = mode == Mode::kCreateNew ? _O_EXCL : _O_TRUNC;
  try {
    fd_ = OpenDescriptor(path, _O_WRONLY | _O_CREAT | create);
  } catch (const FileError& error) {
    throw FileError(label_, error.reason());
  }
  mayWait_ = MayWait(fd_);
}

FileLineWriter::FileLineWriter(int fd, std::string label, Descriptor descriptor)
    : path_(label),
      label_(std::move(label)),
      fd_(fd),
      ownsFd_(descriptor == Descriptor::kOwned),
      mayWait_(MayWait(fd)) {
  // Text mode would turn every LF into CR LF.
  ::_setmode(fd, _O_BINARY);
}

// Windows reserves no room ahead that keeps the size of a file.
void FileLineWriter::Reserve(std::uint64_t) {}
void FileLineWriter::ReserveAsItGrows() {}
void FileLineWriter::ReserveAhead(std::size_t) {}
void FileLineWriter::GiveBackReserve() {}

// A layout is written in order, as any other writer writes it.
void FileLineWriter::WriteLayoutsOnThreads(unsigned, std::size_t) {}

void FileLineWriter::WriteLayout(const FileLayout& layout, FileRangeCopier& source) {
  LineWriter::WriteLayout(layout, source);
}

void FileLineWriter::WriteAll(int fd, std::string_view bytes, bool mayWait,
                              const std::string& label) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A pipe whose reader has stopped would keep the write waiting.
    if (mayWait) ThrowIfInterrupted();
    const auto want = static_cast<unsigned>(std::min(bytes.size() - done, kLargestWrite));
    const int n = ::_write(fd, bytes.data() + done, want);
    if (n <= 0) throw FileError(label, SystemReason(n < 0 ? errno : ENOSPC));
    done += static_cast<std::size_t>(n);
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
  if (ownsFd_ && ::_close(fd) != 0) throw FileError(label_, SystemReason(errno));
}

// ---------------------------------------------------------------------------

FileRangeCopier::FileRangeCopier(const std::string& path)
    : label_(path), fd_(OpenDescriptor(path, _O_RDONLY)) {}

FileRangeCopier::FileRangeCopier(int fd, std::string label)
    : label_(std::move(label)), fd_(fd), ownsFd_(false) {}

FileRangeCopier::~FileRangeCopier() {
  if (ownsFd_) ::_close(fd_);
}

// Each read names its offset, so that the file position of a descriptor
// that shares this one's handle stays as it is.
void FileRangeCopier::Copy(std::uint64_t offset, std::uint64_t length, LineWriter& out) {
  if (length == 0) return;
  if (buffer_.empty()) buffer_.resize(kReadChunk);
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_));
  while (length > 0) {
    const auto want = static_cast<DWORD>(std::min<std::uint64_t>(length, buffer_.size()));
    OVERLAPPED at {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (::ReadFile(handle, buffer_.data(), want, &got, &at) == 0) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_HANDLE_EOF) throw FileError(label_, Win32Reason(error));
      got = 0;
    }
    if (got == 0) throw FileError(label_, "unexpected end of file");
    out.WriteRaw(std::string_view(buffer_.data(), got));
    offset += got;
    length -= got;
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

bool IsStreamDevice(const std::string& path) {
  // NUL, CON, COM1 and the like, in any folder and with any ending, and
  // \\.\pipe\NAME: their full names begin with \\.\ .
  const std::wstring wide = Utf16(path);
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  std::wstring full(size, L'\0');
  full.resize(::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr));
  const std::wstring_view device = LR"(\\.\)";
  return full.compare(0, device.size(), device) == 0 &&
         !IsDiskDevice(std::wstring_view(full).substr(device.size()));
}

bool RemoveFile(const std::string& path, std::string* reason) {
  if (::DeleteFileW(Utf16(path).c_str()) != 0) return true;
  if (reason != nullptr) *reason = Win32Reason(::GetLastError());
  return false;
}

void RenameFile(const std::string& from, const std::string& to) {
  if (::MoveFileExW(Utf16(from).c_str(), Utf16(to).c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    throw FileError(to, Win32Reason(::GetLastError()));
  }
}

bool RenameIfFree(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the system refuses a name that is
  // taken, in the same step as the rename.
  if (::MoveFileExW(Utf16(from).c_str(), Utf16(to).c_str(), 0) != 0) return true;
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  throw FileError(to, Win32Reason(error));
}

void CreateFolders(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(PathOf(path), error);
  if (error) throw FileError(path, error.message());
}

ReadableCopy::ReadableCopy(const std::string& path, std::uint64_t most) : path_(path) {
  if (IsRegularFile(path)) return;
  FileLineReader in(path);  // a missing file or a folder is told by its own name
  // A name of this process that no other file has: created new, or the next.
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::unique_ptr<FileLineWriter> out;
  for (unsigned n = 0; !out; ++n) {
    const std::string name = NameOf(folder / ("traxgen-read-" + std::to_string(
                                                  ::GetCurrentProcessId()) + "-" + std::to_string(n)));
    try {
      out = std::make_unique<FileLineWriter>(name, FileLineWriter::Mode::kCreateNew);
    } catch (const FileError&) {
      if (!PathExists(name) || n >= 99) throw;
    }
  }
  path_ = out->path();
  named_ = true;
  noted_ = std::make_unique<RemovedOnSignal>(path_);
  try {
    CopyStream(in, *out, path, most);
    out->Close();
  } catch (...) {
    out.reset();
    RemoveFile(path_);
    throw;
  }
}

ReadableCopy::~ReadableCopy() {
  if (named_) RemoveFile(path_);
}

std::string CreateTemporaryFolder(const std::string& prefix) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::string process = std::to_string(::GetCurrentProcessId());
  for (unsigned n = 0;; ++n) {
    const std::string name = NameOf(folder / (prefix + process + "-" + std::to_string(n)));
    if (::CreateDirectoryW(Utf16(name).c_str(), nullptr) != 0) return name;
    const DWORD error = ::GetLastError();
    if (error != ERROR_ALREADY_EXISTS || n >= 99) throw FileError(name, Win32Reason(error));
  }
}

std::unique_ptr<FileLineWriter> OpenStandardOutput(const std::string& label) {
  return std::make_unique<FileLineWriter>(::_fileno(stdout), label);
}

// ---------------------------------------------------------------------------

// The bytes set aside stay in memory: a file without a name has no plain
// counterpart here.
ScratchFile::ScratchFile(const std::string&) : label_("scratch file in memory") {}

ScratchFile::~ScratchFile() = default;

void ScratchFile::Append(std::string_view bytes) {
  kept_.append(bytes);
  size_ = kept_.size();
}

void ScratchFile::ReadAt(std::uint64_t offset, char* to, std::size_t length) const {
  if (offset > kept_.size() || length > kept_.size() - offset) {
    throw FileError(label_, "unexpected end of file");
  }
  std::memcpy(to, kept_.data() + offset, length);
}

}  // namespace traxgen::platform
