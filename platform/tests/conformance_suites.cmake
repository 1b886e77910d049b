# The suites that run on both implementations: every platform/<library>/tests/*_conformance_test.cpp,
# gathered into one program a library, <library>_conformance. The layer's build runs each file as its own
# test program; the Windows build (windows.cmake) and the Wine runs (tests/windows) take their list here.
#   zorva_conformance_suites(<platform folder>) sets ZORVA_CONFORMANCE_LIBRARIES and, for each,
#   ZORVA_CONFORMANCE_<library>: its files.
function(zorva_conformance_suites platform)
  file(GLOB suites CONFIGURE_DEPENDS ${platform}/*/tests/*_conformance_test.cpp)
  set(libraries "")
  foreach(suite ${suites})
    get_filename_component(tests ${suite} DIRECTORY)
    get_filename_component(library_folder ${tests} DIRECTORY)
    get_filename_component(library ${library_folder} NAME)
    list(APPEND libraries ${library})
    list(APPEND files_${library} ${suite})
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  set(ZORVA_CONFORMANCE_LIBRARIES ${libraries} PARENT_SCOPE)
  foreach(library ${libraries})
    set(ZORVA_CONFORMANCE_${library} ${files_${library}} PARENT_SCOPE)
  endforeach()
endfunction()
