# The one PNG writer (packaging/png.cpp): the desktop's icons (tools/mkmedia) and the tests' pictures. For
# the main build and for the media generator built on its own.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/defaults.cmake)

add_library(png_writer STATIC ${ZORVA_ROOT}/packaging/png.cpp)
target_include_directories(png_writer PUBLIC ${ZORVA_ROOT})
target_link_libraries(png_writer PUBLIC zorva_defaults)
if(NOT EMSCRIPTEN)  # no zlib for wasm here: the writer stores the rows as they are
  find_package(ZLIB REQUIRED)
  target_link_libraries(png_writer PRIVATE ZLIB::ZLIB)
endif()
