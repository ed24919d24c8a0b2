# Cross-compiles traxgen.exe for 64-bit Windows with Debian's mingw-w64
# (package g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The tests then run under wine64 (cmake/windows.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TRAXGEN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TRAXGEN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRAXGEN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TRAXGEN_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TRAXGEN_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
