# [DESTDIR=...] cmake -DMANIFEST=install_manifest.txt [-DREFRESH=refresh_desktop.cmake]
#   -P uninstall.cmake
# Removes the files the last install listed (under DESTDIR, as installed) (files and symlinks only, never a
# folder it did not make), then the program's own folders (the window
# module's and the documents') when they are left empty.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (install first)")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders)
set(prefix)
foreach(listed ${files})
  set(file "$ENV{DESTDIR}${listed}")
  if(IS_SYMLINK "${file}" OR (EXISTS "${file}" AND NOT IS_DIRECTORY "${file}"))
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  elseif(NOT EXISTS "${file}")
    message(STATUS "Already gone: ${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  # Folders named for the program are its own.
  while(folder MATCHES "/kurvix(/|$)")
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  if(listed MATCHES "^(.*)/bin/kurvix$")
    set(prefix "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)   # the deepest first
foreach(folder ${folders})
  # rmdir removes a folder only when it is empty.
  execute_process(COMMAND rmdir "${folder}" RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0)
    message(STATUS "Removed the empty folder ${folder}")
  endif()
endforeach()
if(REFRESH AND prefix AND EXISTS "${REFRESH}" AND "$ENV{DESTDIR}" STREQUAL "")
  set(KURVIX_REFRESH_PREFIX "${prefix}")
  include("${REFRESH}")
endif()
