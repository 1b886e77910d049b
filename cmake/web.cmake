# The page (the web preset, cmake/emscripten.cmake): the program's sources and the layer compiled to wasm and
# linked with the web host into zorva.html, zorva.js and zorva.wasm, the resources packed inside. The
# resource packer runs at build time, so it is built for this machine, not for the browser; googletest
# comes from Debian's sources, compiled for wasm like everything else.
set(ZORVA_SDL OFF CACHE BOOL "Build the shipped program on the SDL2 host" FORCE)

# Wasm SIMD and bulk memory: the blits vectorise, and a large memcpy stays in wasm instead of calling out.
add_compile_options(-msimd128 -mbulk-memory)
# The layer tells a name from an integer resource identifier by its address, as the platform does: nothing may
# lie in the first 64 KiB, where wasm puts the static data by default (tests/web/data_base.test.mjs reads it).
add_link_options(-mbulk-memory -sGLOBAL_BASE=65536 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)

if(NOT DEFINED ZORVA_TESTS OR ZORVA_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)  # GTest::gtest
endif()
