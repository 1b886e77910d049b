# The conformance suites built for Windows, against the toolchain's own windows.h and linked with the real
# system libraries, with GoogleTest built from Debian's sources for Windows: <library>_conformance.exe, each
# with the program's resources compiled in as in the shipped .exe. Included by tests/windows/wine, after
# cmake/program.cmake (ZORVA_ROOT, the defaults, and ZORVA_MEDIA: what app.rc pulls in).
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_library(conformance_windows STATIC ${CMAKE_CURRENT_LIST_DIR}/conformance_on_windows.cpp
            ${ZORVA_ROOT}/tests/support/test_window.cpp)
target_include_directories(conformance_windows PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${ZORVA_ROOT}/tests)
target_link_libraries(conformance_windows PUBLIC zorva_defaults gtest gdi32 user32 winmm)

set_source_files_properties(${ZORVA_ROOT}/resources/app.rc PROPERTIES INCLUDE_DIRECTORIES ${ZORVA_ROOT}/resources
                            OBJECT_DEPENDS "${ZORVA_MEDIA}")
include(${CMAKE_CURRENT_LIST_DIR}/conformance_suites.cmake)
zorva_conformance_suites(${ZORVA_ROOT}/platform)
foreach(library ${ZORVA_CONFORMANCE_LIBRARIES})
  add_executable(${library}_conformance ${ZORVA_CONFORMANCE_${library}} ${ZORVA_ROOT}/resources/app.rc)
  target_include_directories(${library}_conformance PRIVATE ${ZORVA_ROOT}/platform/${library}/tests)
  target_link_libraries(${library}_conformance PRIVATE conformance_windows gtest_main)
endforeach()
