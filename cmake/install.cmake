# Installing the Linux program where a desktop finds it: bin/zorva, its desktop entry, and its own icon
# for the hicolor theme. The PNG is made at build time from the packed resources by packaging/icon_png,
# which decodes icon 32512 with the layer's user32, so the menu shows the very icon the window has.
include(GNUInstallDirs)

add_executable(icon_png ${CMAKE_SOURCE_DIR}/packaging/icon_png.cpp)
target_link_libraries(icon_png PRIVATE png_writer platform platform_internals platform_host_headless app_resources)

set(ZORVA_ICON_PNG ${CMAKE_BINARY_DIR}/packaging/zorva.png)
add_custom_command(
  OUTPUT ${ZORVA_ICON_PNG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND icon_png ${ZORVA_ICON_PNG}
  DEPENDS icon_png
  COMMENT "Icon 32512 as PNG"
  VERBATIM)
add_custom_target(zorva_icon ALL DEPENDS ${ZORVA_ICON_PNG})

install(TARGETS zorva RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zorva.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZORVA_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
