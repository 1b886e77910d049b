# The genuine 32-bit Windows program: the program's sources compiled against the toolchain's own windows.h,
# linked with the real system libraries, and resources/app.rc compiled by the toolchain's resource compiler
# into the PE resource section. platform/ takes no part. Works cross (cmake/mingw-i686.cmake) and natively
# on Windows with MinGW or MSVC.
enable_language(RC)

# The runtimes go inside the .exe so that it needs nothing but system DLLs.
set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")

set(ZORVA_RESOURCE_SCRIPT ${CMAKE_SOURCE_DIR}/resources/app.rc)
# The resource compiler reads the media the script names, which no dependency scanner sees.
file(GLOB ZORVA_MEDIA CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/resources/*.bmp
  ${CMAKE_SOURCE_DIR}/resources/*.wav
  ${CMAKE_SOURCE_DIR}/resources/*.ico)
set_source_files_properties(${ZORVA_RESOURCE_SCRIPT} PROPERTIES
  INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/resources
  OBJECT_DEPENDS "${ZORVA_MEDIA}")

# WIN32: the Windows subsystem, entered through the C runtime's WinMain start-up.
add_executable(zorva WIN32 ${PROGRAM_SOURCES} ${ZORVA_RESOURCE_SCRIPT})
target_include_directories(zorva PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(zorva PRIVATE user32 gdi32 winmm)
if(MINGW)
  target_link_options(zorva PRIVATE -static -static-libgcc -static-libstdc++)
endif()
