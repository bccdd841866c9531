# What `cmake --install` (and `make install`, and the Debian package) puts
# where, with GNUInstallDirs under the prefix:
#
#   bin/kurvix                                   the program
#   <libdir>/kurvix/libkurvix_window.so          the window module
#   share/locale/<lang>/LC_MESSAGES/kurvix.mo    the messages (KurvixMessages)
#   share/applications/kurvix.desktop            the desktop entry
#   share/mime/packages/kurvix.xml               the settings-file type
#   share/icons/hicolor/{scalable,NxN}/apps/     the icon, SVG and PNGs
#   share/man/man1/kurvix.1.gz, share/man/ja/man1/kurvix.1.gz
#   share/bash-completion/completions/kurvix
#   share/doc/kurvix/                            READMEs, licence, examples
#
# The PNG icons and the compressed manuals are made at build time from the
# one SVG and the manual sources.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

install(TARGETS kurvix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET kurvix_window)
  # A module, not a library others link: no executable bit.
  install(TARGETS kurvix_window LIBRARY DESTINATION ${KURVIX_MODULE_DIR}
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
if(TARGET kurvix_pdf)
  # The PDF writer, loaded only to write a PDF: a module like the window's.
  install(TARGETS kurvix_pdf LIBRARY DESTINATION ${KURVIX_MODULE_DIR}
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()

# The icon: the SVG as it is, and PNGs of the usual sizes drawn from it.
set(KURVIX_ICON_SVG ${CMAKE_SOURCE_DIR}/data/icons/kurvix.svg)
set(KURVIX_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_pngs)
foreach(size ${KURVIX_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/kurvix.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${KURVIX_ICON_SVG}
    DEPENDS ${KURVIX_ICON_SVG}
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${KURVIX_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manuals, English and Japanese, and the Debian changelog, compressed
# (gzip -n: no name or time inside, so the build gives the same bytes).
set(gzipped)
foreach(pair "man/kurvix.1|man/kurvix.1.gz" "man/ja/kurvix.1|man/ja/kurvix.1.gz"
             "data/debian/changelog|doc/changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  get_filename_component(folder ${CMAKE_BINARY_DIR}/${target} DIRECTORY)
  string(REGEX REPLACE "\\.gz$" "" plain ${CMAKE_BINARY_DIR}/${target})
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source} ${plain}
    COMMAND ${GZIP} -9nf ${plain}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}")
  list(APPEND gzipped ${CMAKE_BINARY_DIR}/${target})
endforeach()
add_custom_target(kurvix_data ALL DEPENDS ${icon_pngs} ${gzipped})

install(FILES ${CMAKE_BINARY_DIR}/man/kurvix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/man/ja/kurvix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
install(FILES data/kurvix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/kurvix-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kurvix.xml)
install(FILES data/bash-completion/kurvix DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The documents, with the pictures the READMEs show and the examples.
install(FILES README.md README.ja.md LICENSE NOTICE data/debian/copyright
              ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/images DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.png")
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples FILES_MATCHING PATTERN "*.fx")

# A plain install (no DESTDIR: not a package being built) tells the desktop
# about the new file type, entry and icon, when its tools are there.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    include("${CMAKE_CURRENT_LIST_DIR}/refresh_desktop.cmake" OPTIONAL RESULT_VARIABLE done)
  endif()
]])
configure_file(cmake/refresh_desktop.cmake.in ${CMAKE_BINARY_DIR}/refresh_desktop.cmake @ONLY)

# `make uninstall` (the target uninstall): removes the files that the last
# install listed in install_manifest.txt.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DREFRESH=${CMAKE_BINARY_DIR}/refresh_desktop.cmake -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the installed files"
  VERBATIM)
