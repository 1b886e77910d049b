# The genuine 32-bit Windows program: the program's sources compiled against the toolchain's own windows.h,
# linked with the real system libraries, and resources/app.rc compiled by the toolchain's resource compiler
# into the PE resource section. platform/ takes no part. Works cross (cmake/mingw-i686.cmake) and natively
# on Windows with MinGW or MSVC.
enable_language(RC)

# The runtimes go inside the .exe so that it needs nothing but system DLLs.
set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")

# Another script may stand in, for a test of the check below.
set(ZORVA_RESOURCE_SCRIPT ${CMAKE_SOURCE_DIR}/resources/app.rc CACHE FILEPATH "The resource script of the program")
get_filename_component(media_folder ${ZORVA_RESOURCE_SCRIPT} DIRECTORY)
# The resource compiler reads the media the script names, which no dependency scanner sees: it runs again
# when the check's stamp of their contents changes (below), whatever the files' times.
set(checked ${CMAKE_BINARY_DIR}/app_rc_checked.stamp)
set_source_files_properties(${ZORVA_RESOURCE_SCRIPT} PROPERTIES
  INCLUDE_DIRECTORIES ${media_folder}
  OBJECT_DEPENDS ${checked})

# Before the resource compiler, the Linux packer checks every picture and sound with the layer's own
# decoders, so this build refuses what the Linux build refuses: a picture or sound the program could not
# load stops it with "app.rc:LINE: "file": what is wrong". Cross-building, the packer is made for the
# machine that builds, as a project of its own.
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(rcpack_host ${CMAKE_BINARY_DIR}/rcpack-host/rcpack${CMAKE_HOST_EXECUTABLE_SUFFIX})
  ExternalProject_Add(rcpack_host
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/rcpack
    BINARY_DIR ${CMAKE_BINARY_DIR}/rcpack-host
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${rcpack_host})
  set(rcpack_check_depends rcpack_host ${rcpack_host})
else()
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/rcpack ${CMAKE_BINARY_DIR}/rcpack)
  set(rcpack_host $<TARGET_FILE:rcpack>)
  set(rcpack_check_depends rcpack)
endif()
# It runs on every build, and rewrites the stamp only when what the media hold changes.
add_custom_target(check_resources
  COMMAND ${rcpack_host} --check ${ZORVA_RESOURCE_SCRIPT} ${checked}
  BYPRODUCTS ${checked}
  DEPENDS ${rcpack_check_depends}
  COMMENT "Checking the pictures, icons and sounds app.rc names"
  VERBATIM)

# WIN32: the Windows subsystem, entered through the C runtime's WinMain start-up.
add_executable(zorva WIN32 ${PROGRAM_SOURCES} ${ZORVA_RESOURCE_SCRIPT})
add_dependencies(zorva check_resources)
target_include_directories(zorva PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(zorva PRIVATE user32 gdi32 winmm)
if(MINGW)
  target_link_options(zorva PRIVATE -static -static-libgcc -static-libstdc++)
endif()
