# Cross-builds the Qt-free programs and tests for 64-bit Windows with Debian's mingw-w64
# (the posix-threads variant, which std::thread needs):
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DZS_GUI=OFF
# ZS_WIN_PREFIX names prefixes of Windows libraries built outside the mingw root (the Qt that
# tools/windows/qt cross-builds).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZS_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZS_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZS_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZS_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZS_MINGW} ${ZS_WIN_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${ZS_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One self-contained program: no compiler runtime DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
