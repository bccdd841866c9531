# The host's messages in other languages: po/<lang>.po compiled with msgfmt
# into the build tree (build/locale/<lang>/LC_MESSAGES/kurvix.mo, where the
# program in the build tree finds them) and installed into the locale folder.
# `make po` (the target kurvix_po) collects the messages of the sources into
# po/kurvix.pot and merges it into every po/<lang>.po.
find_program(MSGFMT msgfmt REQUIRED)
find_program(XGETTEXT xgettext)
find_program(MSGMERGE msgmerge)

file(GLOB KURVIX_PO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
set(KURVIX_MO_FILES)
foreach(po ${KURVIX_PO_FILES})
  get_filename_component(lang ${po} NAME_WE)
  set(mo ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES/kurvix.mo)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES
    COMMAND ${MSGFMT} --check --output-file=${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${lang} messages")
  list(APPEND KURVIX_MO_FILES ${mo})
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()
add_custom_target(kurvix_messages ALL DEPENDS ${KURVIX_MO_FILES})

# po/POTFILES names the sources whose messages are translated.
if(XGETTEXT AND MSGMERGE)
  add_custom_target(kurvix_po
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DXGETTEXT=${XGETTEXT}
            -DMSGMERGE=${MSGMERGE} -DPOT=${CMAKE_SOURCE_DIR}/po/kurvix.pot -DUPDATE=ON
            -P ${CMAKE_SOURCE_DIR}/cmake/collect_messages.cmake
    COMMENT "Collecting the messages into po/kurvix.pot and merging them into po/*.po"
    VERBATIM)
endif()
