find_package(GTest REQUIRED)
include(GoogleTest)

# One test program per *_test.cpp: the program's code and the whole layer on the headless host, with the
# executable's own resources registered (a test may put another table in place).
function(zorva_add_tests folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*_test.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_include_directories(${name} PRIVATE ${folder})
    target_compile_definitions(${name} PRIVATE ZORVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZORVA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    target_link_libraries(${name} PRIVATE program platform platform_host_headless app_resources
                          GTest::gtest GTest::gtest_main)
    # Soaks run long by design; the sanitizer build leaves them out.
    set(label unit)
    if(name MATCHES "soak")
      set(label soak)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label} TIMEOUT 600)
  endforeach()
endfunction()
