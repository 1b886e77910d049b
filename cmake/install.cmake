# What a user gets, and CPack's packages of it. From a Linux build: games/zorva (a game's place, as Debian
# has it), its desktop entry, its icons at the hicolor sizes, its manual page, the licence and the changelog,
# packed by `cpack` as a Debian package filed among the games whose library dependencies dpkg-shlibdeps works
# out, and an uninstall script that takes all of it away again, the folders the install made among it. From
# the Windows build: zorva.exe, a short README.txt for Windows users and the licence in a zip, both text
# files with CRLF line endings. The version is the project's; every file that carries it is made from it here.
set(CPACK_PACKAGE_NAME zorva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The zorva developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated figure over a scrolling background, with music")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # What ships is what the build folder holds, byte for byte: zorva.exe is stripped as it is linked
  # (cmake/program.cmake).
  if(MINGW)
    set(CPACK_STRIP_FILES OFF)
  endif()
  install(TARGETS zorva RUNTIME DESTINATION .)
  # Windows' own editor shows a text file whole only with CRLF line endings.
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  include(CPack)
  return()
endif()

include(GNUInstallDirs)
set(ZORVA_MAINTAINER "Zorva developers <developers@zorva.org>")
set(ZORVA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/zorva)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Where the install is about to put something, each folder that is not there yet, for the uninstall script
# to take away once it is empty again; folders that were there before (share/man, share/applications) stay.
# Like the install's manifest, the list leaves DESTDIR out, and the uninstall script puts it back.
set(ZORVA_INSTALL_FOLDERS ${CMAKE_BINARY_DIR}/install_folders.txt)
install(CODE "
  set(made)
  foreach(folder games share/applications share/man/man6 share/doc/zorva
                 share/icons/hicolor/16x16/apps share/icons/hicolor/24x24/apps share/icons/hicolor/32x32/apps
                 share/icons/hicolor/48x48/apps share/icons/hicolor/64x64/apps share/icons/hicolor/128x128/apps
                 share/icons/hicolor/256x256/apps)
    set(path \"\${CMAKE_INSTALL_PREFIX}/\${folder}\")
    while(NOT EXISTS \"\$ENV{DESTDIR}\${path}\" AND NOT path STREQUAL \"/\")
      list(APPEND made \"\${path}\")
      get_filename_component(path \"\${path}\" DIRECTORY)
    endwhile()
  endforeach()
  # cpack installs into a folder of its own to pack it, which is no install of the user's.
  if(made AND NOT CMAKE_INSTALL_PREFIX MATCHES \"/_CPack_Packages/\")
    list(REMOVE_DUPLICATES made)
    list(JOIN made \"\n\" made)
    file(APPEND \"${ZORVA_INSTALL_FOLDERS}\" \"\${made}\n\")
  endif()")
configure_file(${CMAKE_SOURCE_DIR}/packaging/uninstall.cmake.in ${CMAKE_BINARY_DIR}/uninstall.cmake @ONLY)

install(TARGETS zorva RUNTIME DESTINATION games)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zorva.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Each size drawn at that size by tools/mkmedia, from the drawing of icon 32512.
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zorva.png)
endforeach()

# The licence as Debian's machine-readable copyright file: the permission text, each line indented, blank
# lines as " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "Permission is hereby granted" permission)
string(SUBSTRING "${licence}" ${permission} -1 licence)
string(STRIP "${licence}" licence)
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " ZORVA_LICENCE_TEXT " ${licence}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${ZORVA_DOC_DIR})

# The changelog and the manual page carry the version, and are installed compressed as Debian has them.
set(compressed)
foreach(page changelog zorva.6)
  set(source ${CMAKE_SOURCE_DIR}/packaging/${page})
  if(page STREQUAL changelog)
    set(source ${CMAKE_SOURCE_DIR}/packaging/debian/changelog.in)
  endif()
  configure_file(${source} ${CMAKE_BINARY_DIR}/packaging/${page} @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/${page}.gz
    COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/packaging/${page}
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/${page}
    COMMENT "Compressing ${page}"
    VERBATIM)
  list(APPEND compressed ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
endforeach()
add_custom_target(zorva_compressed_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${ZORVA_DOC_DIR})
install(FILES ${CMAKE_BINARY_DIR}/packaging/zorva.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZORVA_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# On a Wayland desktop whose compositor draws no frames, libdecor's plugin gives the window its title bar.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A small desktop program: a figure, cut out by a mask, stands at the window's
top-left while the background slides down one pixel every tenth of a second,
and a 58-second piece of music loops. Close the window to quit.")
include(CPack)
