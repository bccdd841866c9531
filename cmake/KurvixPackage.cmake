# The Debian package: `make package` configures a build of its own for the
# prefix /usr (tests off, Debian's hardening flags), then runs CPack's DEB
# generator here.  The dependencies come from dpkg-shlibdeps.
set(KURVIX_MAINTAINER "Kurvix developers <kurvix@example.org>" CACHE STRING
    "The Maintainer field of the Debian package")
file(STRINGS ${CMAKE_SOURCE_DIR}/data/debian/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^kurvix \\(${PROJECT_VERSION}\\)")
  message(WARNING "data/debian/changelog does not begin with version ${PROJECT_VERSION}: "
                  "add an entry for it (${changelog_top})")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kurvix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KURVIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "function plotter for y = f(X), in Japanese")
set(CPACK_PACKAGE_DESCRIPTION [[Kurvix plots functions y = f(X) for Japanese users. A formula with up to
sixteen named coefficients, the X and Y ranges, their tick steps and axis
names, the colour of the curve and a grid switch are set in a text form
worked from the keyboard; the graph is drawn beside the form and printed on
a 24-pin ESC/P printer or into an image.

The program runs on an emulated PC of its own, shown in a window or run
headless from key scripts, and renders settings files to pictures in batch.]])
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
