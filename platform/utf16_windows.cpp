/*
 * Converts text between UTF-8 and UTF-16 and turns Win32 error codes into short messages. Both
 * conversions call the system twice, first to measure and then to fill a string of that size.
 * Codes with an errno counterpart take the C library's words; others take the system's message,
 * passed through Utf8, or a numbered fallback.
 */
#include "platform/utf16_windows.hpp"

#include <windows.h>

#include <cerrno>
#include <cstring>

namespace traxgen::platform {

std::wstring Utf16(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // Given an explicit size, the count includes no terminator: the two bytes of "é" give length 1.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::string Win32Reason(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::strerror(EACCES);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return std::strerror(EEXIST);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::strerror(ENOSPC);
    case ERROR_NOT_SAME_DEVICE:
      return std::strerror(EXDEV);
    default:
      break;
  }
  wchar_t* text = nullptr;
  // The system allocates the buffer and stores its address in text, hence the cast.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // Utf8 copies the message before LocalFree releases it; after a failure text is still null,
  // which LocalFree accepts.
  std::string reason = length > 0 ? Utf8(std::wstring_view(text, length))
                                  : "system error " + std::to_string(error);
  ::LocalFree(text);
  // "The handle is invalid.\r\n" becomes "The handle is invalid".
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  return reason;
}

}  // namespace traxgen::platform
