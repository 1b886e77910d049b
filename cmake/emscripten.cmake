# The web build: Debian's emscripten, with what its tools need here. Its JavaScript optimiser finds acorn
# only through NODE_PATH, and its output loads the .wasm by fetch when fetch exists, which node 20's
# experimental fetch cannot do from a file.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(ZORVA_NODE_PATH /usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=${ZORVA_NODE_PATH})
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=${ZORVA_NODE_PATH})
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=${ZORVA_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${ZORVA_NODE_PATH})
find_program(ZORVA_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVA_NODE} --no-experimental-fetch CACHE STRING "Runs the wasm programs" FORCE)
