# The project's MinGW-w64 toolchain with the compilers of its POSIX thread model, whose C++ library has
# the std::mutex that GoogleTest needs; winpthreads is linked in statically like the rest.
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/mingw-i686.cmake)
set(CMAKE_C_COMPILER ${ZORVA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORVA_MINGW_TRIPLE}-g++-posix)
