# The fuzz targets in the test command: fuzz_build makes them with clang in a build folder of their own
# (the main build is g++), then each runs for a few seconds. Without clang they are skipped, saying why.
set(ZORVA_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzz target runs in the tests")
set(fuzz_source ${CMAKE_CURRENT_LIST_DIR})
set(fuzz_binary ${CMAKE_BINARY_DIR}/fuzz-clang)
set(fuzz_targets dib wave rc icon)
find_program(ZORVA_CLANGXX NAMES clang++ clang++-14)

if(NOT ZORVA_CLANGXX)
  foreach(target build ${fuzz_targets})
    zorva_skipped_test(fuzz_${target} fuzz "clang++ not found (scripts/deps.sh test installs it)")
  endforeach()
  return()
endif()

add_test(NAME fuzz_build
         COMMAND ${CMAKE_COMMAND} -DCLANGXX=${ZORVA_CLANGXX} -DSOURCE=${fuzz_source}/clang -DBINARY=${fuzz_binary}
                 -P ${fuzz_source}/build_fuzzers.cmake)
set_tests_properties(fuzz_build PROPERTIES FIXTURES_SETUP fuzz_targets LABELS fuzz TIMEOUT 300)

foreach(target ${fuzz_targets})
  add_test(NAME fuzz_${target}
           COMMAND ${CMAKE_COMMAND} -DFUZZER=${fuzz_binary}/fuzz_${target} -DSEEDS=${fuzz_source}/seeds/${target}
                   -DWORK=${CMAKE_BINARY_DIR}/fuzz-runs/${target} -DSECONDS=${ZORVA_FUZZ_SECONDS}
                   -P ${fuzz_source}/run_fuzzer.cmake)
  set_tests_properties(fuzz_${target} PROPERTIES FIXTURES_REQUIRED fuzz_targets LABELS fuzz TIMEOUT 120)
endforeach()
