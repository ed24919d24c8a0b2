// Partial files on Windows: a run keeps each of its own open until it ends,
// its handles letting others read, write, rename and remove it but never
// open it alone, which is how a run tells a file that a live run is writing
// from one left by a run that was killed. Windows files have no permission
// bits to take over from the file that is replaced.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <filesystem>

#include "platform/partial_file.hpp"
#include "platform/path_text.hpp"
#include "platform/utf16_windows.hpp"

namespace traxgen::platform {

namespace {

// Attempts at a new name before the run gives up.
constexpr int kMostAttempts = 100;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Removes the partial files of final that no process holds open: opened
// alone, which fails while another handle is open, and removed as that
// handle closes.
void RemoveLeftPartialFiles(const std::string& final) {
  namespace fs = std::filesystem;
  const fs::path path = PathOf(final);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(L".");
  const std::string base = NameOf(path.filename());
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!IsPartialNameOf(NameOf(it->path().filename()), base)) continue;
    const HANDLE alone = ::CreateFileW((folder / it->path().filename()).c_str(), DELETE, 0,
                                       nullptr, OPEN_EXISTING,
                                       FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                                       nullptr);
    if (alone != INVALID_HANDLE_VALUE) ::CloseHandle(alone);
  }
}

// A C library descriptor of a duplicate of handle.
int DuplicateDescriptor(HANDLE handle, const std::string& label) {
  HANDLE copy = nullptr;
  if (::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, FALSE,
                        DUPLICATE_SAME_ACCESS) == 0) {
    throw FileError(label, Win32Reason(::GetLastError()));
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(copy);
    throw FileError(label, "no descriptor is free");
  }
  return fd;
}

}  // namespace

PartialFile::PartialFile(const std::string& path, std::string label)
    : final_(path), label_(label.empty() ? path : std::move(label)) {
  RemoveLeftPartialFiles(path);
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 1; handle == INVALID_HANDLE_VALUE; ++attempt) {
    partial_ = PartialName(path, NewPartialMark());
    // Noted before it exists, so that no second signal can come between.
    noted_ = std::make_unique<RemovedOnSignal>(partial_);
    handle = ::CreateFileW(Utf16(partial_).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                           kShareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
    const DWORD error = ::GetLastError();
    noted_.reset();
    if ((error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) && attempt < kMostAttempts) {
      continue;
    }
    throw FileError(label_, Win32Reason(error));
  }
  fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd_ < 0) {
    ::DeleteFileW(Utf16(partial_).c_str());
    ::CloseHandle(handle);
    noted_.reset();
    throw FileError(label_, "no descriptor is free");
  }
}

std::unique_ptr<FileLineWriter> PartialFile::Writer() const {
  const int fd = DuplicateDescriptor(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)), label_);
  return std::make_unique<FileLineWriter>(fd, label_, FileLineWriter::Descriptor::kOwned);
}

void PartialFile::Release() {
  done_ = true;
  noted_.reset();
  ::_close(fd_);
  fd_ = -1;
}

void PartialFile::Remove() {
  if (done_) return;
  // Removed once the handle is closed.
  ::DeleteFileW(Utf16(partial_).c_str());
  Release();
}

}  // namespace traxgen::platform
