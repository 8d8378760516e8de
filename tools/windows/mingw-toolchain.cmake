# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix thread model, so std::thread and
# std::mutex work). Libraries and headers come only from the Windows SDK prefix and MinGW's own sysroot,
# never from the Linux system; programs run during the build are the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The prefix is given on the command line, or follows the cache folder the SDK script uses.
if(NOT KASIR_WINDOWS_SDK_PREFIX)
  if(DEFINED ENV{KASIR_WINDOWS_SDK_CACHE})
    set(KASIR_WINDOWS_SDK_PREFIX "$ENV{KASIR_WINDOWS_SDK_CACHE}/prefix")
  else()
    set(KASIR_WINDOWS_SDK_PREFIX "$ENV{HOME}/.cache/selvaro-kasir/windows-sdk/prefix")
  endif()
endif()
# try_compile projects read this file again without the cache: hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KASIR_WINDOWS_SDK_PREFIX)

set(CMAKE_FIND_ROOT_PATH "${KASIR_WINDOWS_SDK_PREFIX}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
