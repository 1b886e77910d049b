# The web build: Debian's emscripten, with what its tools need here. Its JavaScript optimiser finds acorn
# only through NODE_PATH, and its output loads the .wasm by fetch when fetch exists, which node 20's
# experimental fetch cannot do from a file.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The machine the page runs on. Wasm SIMD and bulk memory: the blits vectorise, and a large memcpy stays in
# wasm instead of calling out.
set(CMAKE_C_FLAGS_INIT "-msimd128 -mbulk-memory")
set(CMAKE_CXX_FLAGS_INIT "-msimd128 -mbulk-memory")
# The layer tells a name from an integer resource identifier by its address, as the platform does: nothing may
# lie in the first 64 KiB, where wasm puts the static data by default (tests/web/data_base.test.mjs reads it).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-mbulk-memory -sGLOBAL_BASE=65536 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB")

set(ZORVA_NODE_PATH /usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=${ZORVA_NODE_PATH})
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=${ZORVA_NODE_PATH})
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=${ZORVA_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${ZORVA_NODE_PATH})
find_program(ZORVA_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVA_NODE} --no-experimental-fetch CACHE STRING "Runs the wasm programs" FORCE)
