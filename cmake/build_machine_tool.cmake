# zorva_build_machine_tool(<name> <folder>): the executable <name> that the project in <folder> makes, for
# the machine that runs the build, since the build runs it. A build for another machine (the .exe, the
# page) makes it as a project of its own with this machine's compiler, and <name> stands for what that
# project makes; any other build makes it as a part of itself.
include_guard(GLOBAL)

function(zorva_build_machine_tool name folder)
  if(TARGET ${name})
    return()
  endif()
  if(NOT CMAKE_CROSSCOMPILING)
    add_subdirectory(${folder} ${CMAKE_BINARY_DIR}/${name})
    return()
  endif()
  include(ExternalProject)
  set(binary ${CMAKE_BINARY_DIR}/${name}-for-this-machine)
  set(program ${binary}/${name}${CMAKE_HOST_EXECUTABLE_SUFFIX})
  ExternalProject_Add(${name}_for_this_machine
    SOURCE_DIR ${folder}
    BINARY_DIR ${binary}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${program})
  add_executable(${name} IMPORTED GLOBAL)
  # Run as it is, never through the emulator that runs the build's own programs.
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${program} CROSSCOMPILING_EMULATOR "")
  add_dependencies(${name} ${name}_for_this_machine)
endfunction()
