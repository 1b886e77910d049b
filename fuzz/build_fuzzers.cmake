# Configures and builds the fuzz targets with clang in their own build folder: a debug build, whose
# assertions stay, optimised as the fuzz flags say.
#   cmake -DCLANGXX=path -DSOURCE=dir -DBINARY=dir -P build_fuzzers.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE=Debug
  RESULT_VARIABLE result)
if(result EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} -j4 RESULT_VARIABLE result)
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building the fuzz targets failed (${result})")
endif()
