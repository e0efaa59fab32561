# Cross-builds veldra.exe for 64-bit Windows with mingw-w64 (Debian's
# g++-mingw-w64-x86-64-posix): the posix thread model, so std::thread works, and
# the C++ runtime linked in, so the one file runs on a PC with nothing installed.
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELDRA_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VELDRA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELDRA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VELDRA_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VELDRA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libstdc++, libgcc or winpthread DLL beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The tests run under Wine where it is installed, in a Wine prefix of the build
# tree's own, made by the first program run there and kept; Wine's own messages off.
find_program(VELDRA_WINE wine)
if(VELDRA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all ${VELDRA_WINE})
endif()
