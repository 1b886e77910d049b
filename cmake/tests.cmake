if(NOT TARGET GTest::gtest)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# What the tests share, one of each: pictures and their comparison, a bitmap's pixels, the frame oracle (the
# shipped pictures decoded by a reader of its own rather than the layer's), a test's own windows; and, as
# headers, the little-endian writer and reader, the WAVE writer and the writer of every picture and sound form.
add_library(test_support STATIC
  ${CMAKE_SOURCE_DIR}/tests/support/image.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/bitmap.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/frames.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/resources.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/test_window.cpp)
target_include_directories(test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
target_compile_definitions(test_support PUBLIC
  ZORVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZORVA_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(test_support PUBLIC platform platform_internals png_writer GTest::gtest)

# A GoogleTest program's tests under the names its own list gives them (Suite.Test/parameter name), without
# the printed parameter values that ctest would otherwise append.
function(zorva_discover_tests target)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES ${ARGN})
endfunction()

# A test that cannot run on this machine: it prints why, and ctest counts it as skipped, never as passed.
# The configure says so too, since ctest's summary shows only the name.
function(zorva_skipped_test name label reason)
  message(WARNING "${name} skipped: ${reason}")
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${reason}")
  set_tests_properties(${name} PROPERTIES LABELS ${label} SKIP_REGULAR_EXPRESSION "^skipped: ")
endfunction()

# zorva_add_tests(<folder> <libraries>...): one test program per *_test.cpp in the folder, on the headless
# host with the executable's own resources registered (a test may put another table in place), linked with
# the support library (which brings the layer's internal headers) and the libraries given: the program's
# code for the program's tests, the conformance helpers for the layer's, never the program for those.
function(zorva_add_tests folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*_test.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_include_directories(${name} PRIVATE ${folder})
    target_link_libraries(${name} PRIVATE ${ARGN} test_support platform platform_host_headless app_resources
                          GTest::gtest GTest::gtest_main)
    # Soaks run long by design; the sanitizer build leaves them out.
    set(label unit)
    set(filter "")
    if(EMSCRIPTEN)
      # The same suites as wasm under node, where a program has one thread.
      set(label web)
      set(filter TEST_FILTER "-*OnAnotherThread*")
    elseif(name MATCHES "soak")
      set(label soak)
    endif()
    zorva_discover_tests(${name} ${filter} PROPERTIES LABELS ${label} TIMEOUT 600)
  endforeach()
endfunction()
