# Cross-builds the 32-bit Windows program with MinGW-w64 (Debian: g++-mingw-w64-i686, binutils-mingw-w64-i686).
#   cmake --preset windows   (or -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(ZORVA_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORVA_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZORVA_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${ZORVA_MINGW_TRIPLE}-windres)

# Headers and libraries come from the toolchain's own tree only, never from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ZORVA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
