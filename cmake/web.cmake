# The page (the web preset, cmake/emscripten.cmake): the program's sources and the layer compiled to wasm and
# linked with the web host into zorva.html, zorva.js and zorva.wasm, the resources packed inside. The
# resource packer runs at build time, so it is built for this machine, not for the browser; googletest
# comes from Debian's sources, compiled for wasm like everything else.
set(ZORVA_SDL OFF CACHE BOOL "Build the shipped program on the SDL2 host" FORCE)


if(NOT DEFINED ZORVA_TESTS OR ZORVA_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)  # GTest::gtest
endif()
