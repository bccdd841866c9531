# The installed places (GNUInstallDirs), and the program told where its own
# files are: the window module and the message catalogues.  The program looks
# for them beside itself first (the build tree), then relative to its own
# folder (an installation under any root or DESTDIR), then at the absolute
# place of this prefix.
include(GNUInstallDirs)

set(KURVIX_MODULE_DIR "${CMAKE_INSTALL_LIBDIR}/kurvix" CACHE STRING
    "Where the window module is installed, relative to the prefix")

foreach(dir MODULE LOCALE)
  if(dir STREQUAL "MODULE")
    set(relative ${KURVIX_MODULE_DIR})
  else()
    set(relative ${CMAKE_INSTALL_LOCALEDIR})
  endif()
  if(IS_ABSOLUTE "${relative}")
    set(KURVIX_FULL_${dir}_DIR "${relative}")
  else()
    set(KURVIX_FULL_${dir}_DIR "${CMAKE_INSTALL_PREFIX}/${relative}")
  endif()
  file(RELATIVE_PATH KURVIX_${dir}_DIR_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${KURVIX_FULL_${dir}_DIR}")
endforeach()

set_property(SOURCE src/hosts/program_files.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  KURVIX_MODULE_DIR_FROM_BIN="${KURVIX_MODULE_DIR_FROM_BIN}"
  KURVIX_MODULE_DIR="${KURVIX_FULL_MODULE_DIR}"
  KURVIX_LOCALE_DIR_FROM_BIN="${KURVIX_LOCALE_DIR_FROM_BIN}"
  KURVIX_LOCALE_DIR="${KURVIX_FULL_LOCALE_DIR}")
