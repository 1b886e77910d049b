# The genuine 32-bit Windows program: resources/app.rc and the program's sources by the one recipe
# (cmake/program.cmake); platform/ takes no part. Works cross (cmake/mingw-i686.cmake) and natively on
# Windows with MinGW or MSVC.
enable_language(RC)

# The runtimes go inside the .exe so that it needs nothing but system DLLs.
set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")

# Another script may stand in, for a test of the check below.
set(ZORVA_RESOURCE_SCRIPT ${CMAKE_SOURCE_DIR}/resources/app.rc CACHE FILEPATH "The resource script of the program")
get_filename_component(media_folder ${ZORVA_RESOURCE_SCRIPT} DIRECTORY)

# Before the resource compiler, the Linux packer checks every picture and sound with the layer's own
# decoders, so this build refuses what the Linux build refuses: a picture or sound the program could not
# load stops it with "app.rc:LINE: "file": what is wrong". It runs on every build, and rewrites its stamp
# only when what the media hold changes: the resource compiler, which reads the media the script names
# where no dependency scanner sees them, runs again on that stamp, whatever the files' times.
zorva_build_machine_tool(rcpack ${CMAKE_SOURCE_DIR}/tools/rcpack)
set(checked ${CMAKE_BINARY_DIR}/app_rc_checked.stamp)
include(${CMAKE_SOURCE_DIR}/resources/picture_sizes.cmake)
add_custom_target(check_resources
  COMMAND rcpack --check ${ZORVA_PICTURE_SIZES} ${ZORVA_RESOURCE_SCRIPT} ${checked}
  BYPRODUCTS ${checked}
  COMMENT "Checking the pictures, icons and sounds app.rc names"
  VERBATIM)
add_dependencies(check_resources rcpack)

zorva_windows_program(zorva ${ZORVA_RESOURCE_SCRIPT} ${media_folder} ${checked})
add_dependencies(zorva check_resources)
