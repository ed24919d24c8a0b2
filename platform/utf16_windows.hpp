// Windows: the program's texts are UTF-8, the system's wide-character calls
// take UTF-16. Only the Windows files of platform/ include this.
#pragma once

#include <string>
#include <string_view>

namespace traxgen::platform {

// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring Utf16(std::string_view text);
// UTF-16 to UTF-8; lone surrogates become U+FFFD.
std::string Utf8(std::wstring_view text);
// The text of a Win32 error code, in the words the C library uses for the
// same fault where there is one ("No such file or directory"), so that
// messages read the same on every system.
std::string Win32Reason(unsigned long error);

}  // namespace traxgen::platform
