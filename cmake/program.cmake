# The program's own code: plain Win32, the same sources on every target; and the one recipe that makes it a
# genuine Windows program, for the shipped .exe and for the builds that run under Wine.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/defaults.cmake)

file(GLOB ZORVA_PROGRAM_SOURCES CONFIGURE_DEPENDS
  ${ZORVA_ROOT}/compose/*.cpp
  ${ZORVA_ROOT}/media/*.cpp
  ${ZORVA_ROOT}/shell/*.cpp)

# What app.rc pulls in from resources/, which the resource compiler reads where no dependency scanner sees.
file(GLOB ZORVA_MEDIA CONFIGURE_DEPENDS ${ZORVA_ROOT}/resources/*.bmp ${ZORVA_ROOT}/resources/*.wav
     ${ZORVA_ROOT}/resources/*.ico)

# zorva_windows_program(<name> <resource script> <media folder> <what the script's compile waits for>...):
# the program's sources compiled against the toolchain's own windows.h and linked with the real system
# libraries, the script compiled by the toolchain's resource compiler into the PE resource section with
# its media from the folder. WIN32: the Windows subsystem, entered through the C runtime's WinMain
# start-up. A release build is stripped as it is linked, so what ships is what the build folder holds,
# byte for byte.
function(zorva_windows_program name script media_folder)
  set_source_files_properties(${script} PROPERTIES INCLUDE_DIRECTORIES ${media_folder} OBJECT_DEPENDS "${ARGN}")
  add_executable(${name} WIN32 ${ZORVA_PROGRAM_SOURCES} ${script})
  target_include_directories(${name} PRIVATE ${ZORVA_ROOT})
  target_link_libraries(${name} PRIVATE zorva_defaults user32 gdi32 winmm)
  if(MINGW)
    target_link_options(${name} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
  endif()
endfunction()
