# The Windows program as a user gets it: vexilo.exe with its icon and version,
# and beside it everything it loads, in a folder and a zip. Debian has no
# windeployqt for mingw: what the program loads is listed here, and the smoke
# test runs it from the unpacked zip with no search path, so a missing DLL
# fails it.

# The icon, from the same drawing as the Linux one: librsvg draws it,
# ImageMagick makes the sizes Windows asks for.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(MAGICK_CONVERT convert REQUIRED)
set(VEXILO_ICO ${CMAKE_CURRENT_BINARY_DIR}/vexilo.ico)
add_custom_command(OUTPUT ${VEXILO_ICO}
  COMMAND ${RSVG_CONVERT} -w 256 -h 256 ${PROJECT_SOURCE_DIR}/resources/vexilo.svg -o vexilo-256.png
  COMMAND ${MAGICK_CONVERT} vexilo-256.png -define icon:auto-resize=256,48,32,16 ${VEXILO_ICO}
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/vexilo.svg VERBATIM)
configure_file(${PROJECT_SOURCE_DIR}/resources/vexilo.rc.in ${CMAKE_CURRENT_BINARY_DIR}/vexilo.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/vexilo.rc PROPERTIES OBJECT_DEPENDS ${VEXILO_ICO})
target_sources(vexilo PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/vexilo.rc)
set_target_properties(vexilo PROPERTIES WIN32_EXECUTABLE ON) # no console window

include(${PROJECT_SOURCE_DIR}/cmake/MingwRuntime.cmake)

set(bundle ${CMAKE_BINARY_DIR}/Vexilo)
set(zip ${CMAKE_BINARY_DIR}/Vexilo-${PROJECT_VERSION}-windows-x86_64.zip)
add_custom_target(vexilo-zip ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${bundle} ${zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/platforms ${bundle}/styles ${bundle}/imageformats
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vexilo> $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui>
          $<TARGET_FILE:Qt6::Widgets> $<TARGET_FILE:Qt6::PrintSupport> ${VEXILO_MINGW_RUNTIME_DLLS}
          ${PROJECT_SOURCE_DIR}/LICENSE ${bundle}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> ${bundle}/platforms
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> ${bundle}/styles
  # Save offers JPEG; PNG and BMP are inside Qt6Gui.
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Qt6::QJpegPlugin> ${bundle}/imageformats
  COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip Vexilo
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS vexilo VERBATIM)
