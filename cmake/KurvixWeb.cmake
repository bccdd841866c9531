# Kurvix for a web page, built with emscripten (emcmake) by tools/web_build.sh:
# the program's layers as they are built natively, with the web host
# (src/hosts/web) and the page's own files.  Everything the page needs lands
# in KURVIX_WEB_OUT: index.html, kurvix-page.js (the page's script),
# kurvix.js (the loader emscripten writes) and kurvix.wasm.
set(KURVIX_WEB_OUT ${CMAKE_BINARY_DIR}/page CACHE PATH "where the page's files go")
file(MAKE_DIRECTORY ${KURVIX_WEB_OUT})

# The C library's elementary functions, glibc's own code: the web's C library
# computes exp, log, log10, sin, cos, tan, atan, asin and acos differently
# from the native one, so the page takes glibc's sources of the version the
# native build runs with (Debian's glibc-source, extracted here at build
# time) and compiles them through the software arithmetic
# (tools/toward_zero_compile.py --c-library), in two groups as glibc builds
# them for a processor with FMA: the functions whose variants fuse products
# into sums, and those built without.  src/platform/glibc_math gives them the
# headers they need and the C names, linked ahead of the web C library's.
set(KURVIX_GLIBC_TARBALL /usr/src/glibc/glibc-2.36.tar.xz CACHE FILEPATH "glibc's sources (Debian's glibc-source)")
if(NOT EXISTS ${KURVIX_GLIBC_TARBALL})
  message(FATAL_ERROR "glibc's sources are missing (${KURVIX_GLIBC_TARBALL}): tools/install-deps.sh web")
endif()
execute_process(COMMAND dpkg-query -W -f=\${Version} libc6 OUTPUT_VARIABLE native_libc RESULT_VARIABLE libc_status)
execute_process(COMMAND dpkg-query -W -f=\${Version} glibc-source OUTPUT_VARIABLE glibc_source RESULT_VARIABLE source_status)
if(NOT libc_status EQUAL 0 OR NOT source_status EQUAL 0 OR NOT native_libc STREQUAL glibc_source)
  message(FATAL_ERROR "glibc's sources (glibc-source ${glibc_source}) must be of the native C library's version "
    "(libc6 ${native_libc}), or the page's functions do not give the native results: "
    "apt-get install glibc-source=${native_libc} (tools/install-deps.sh web)")
endif()
get_filename_component(glibc_root ${KURVIX_GLIBC_TARBALL} NAME)
string(REGEX REPLACE "\\.tar\\.xz$" "" glibc_root ${glibc_root})   # glibc-2.36, the archive's folder
set(glibc_dir ${CMAKE_BINARY_DIR}/glibc/${glibc_root}/sysdeps/ieee754/dbl-64)
set(glibc_fused e_exp e_log s_sin s_tan s_atan e_asin)
set(glibc_plain e_log10 branred math_err sincostab e_exp_data e_log_data)
set(glibc_headers asincos.tbl atnat.h branred.h dla.h math_config.h mydefs.h powtwo.tbl root.tbl uasncs.h
  uatan.tbl usncs.h utan.h utan.tbl)
set(glibc_members)
set(glibc_files)
foreach(f ${glibc_fused} ${glibc_plain})
  list(APPEND glibc_members ${glibc_root}/sysdeps/ieee754/dbl-64/${f}.c)
  list(APPEND glibc_files ${glibc_dir}/${f}.c)
endforeach()
foreach(f ${glibc_headers})
  list(APPEND glibc_members ${glibc_root}/sysdeps/ieee754/dbl-64/${f})
  list(APPEND glibc_files ${glibc_dir}/${f})
endforeach()
add_custom_command(
  OUTPUT ${glibc_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/glibc
  COMMAND tar -xJf ${KURVIX_GLIBC_TARBALL} -C ${CMAKE_BINARY_DIR}/glibc --touch ${glibc_members}
  DEPENDS ${KURVIX_GLIBC_TARBALL}
  COMMENT "Extracting glibc's elementary functions from ${KURVIX_GLIBC_TARBALL}")
# One target extracts them; both groups of objects wait for it.
add_custom_target(kurvix_glibc_sources DEPENDS ${glibc_files})
enable_language(C)
set(glibc_math ${CMAKE_SOURCE_DIR}/src/platform/glibc_math)
foreach(group fused plain)
  set(sources)
  foreach(f ${glibc_${group}})
    list(APPEND sources ${glibc_dir}/${f}.c)
  endforeach()
  add_library(kurvix_glibc_${group} OBJECT ${sources})
  # glibc's code as it is: its warnings are not this program's.
  target_compile_options(kurvix_glibc_${group} PRIVATE -w -fmath-errno -include ${glibc_math}/include/glibc_compat.h)
  target_include_directories(kurvix_glibc_${group} PRIVATE ${glibc_math}/include ${glibc_dir})
  add_dependencies(kurvix_glibc_${group} kurvix_glibc_sources)
endforeach()
set_target_properties(kurvix_glibc_fused PROPERTIES C_COMPILER_LAUNCHER
  "${Python3_EXECUTABLE};${CMAKE_SOURCE_DIR}/tools/toward_zero_compile.py;--c-library;--fused")
set_target_properties(kurvix_glibc_plain PROPERTIES C_COMPILER_LAUNCHER
  "${Python3_EXECUTABLE};${CMAKE_SOURCE_DIR}/tools/toward_zero_compile.py;--c-library")
target_compile_definitions(kurvix_glibc_fused PRIVATE __FP_FAST_FMA=1)
# exp and log under the names that the other functions and glibc_math.cpp call.
set_source_files_properties(${glibc_dir}/e_exp.c PROPERTIES COMPILE_DEFINITIONS __exp=__ieee754_exp)
set_source_files_properties(${glibc_dir}/e_log.c PROPERTIES COMPILE_DEFINITIONS __log=__ieee754_log)
add_library(kurvix_glibc_math OBJECT ${glibc_math}/glibc_math.cpp)
target_link_libraries(kurvix_glibc_math PRIVATE kurvix_platform)
# Objects, not an archive: every definition is linked, so none of the web C
# library's is taken in its place.
set(KURVIX_GLIBC_OBJECTS kurvix_glibc_math kurvix_glibc_fused kurvix_glibc_plain)

# The web host: the page and its script meet the program here.
file(GLOB WEB_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/hosts/web/*.cpp)
add_library(kurvix_web_host STATIC ${WEB_HOST_SOURCES})
target_link_libraries(kurvix_web_host PUBLIC kurvix_hosts)

# The functions of the web host that the page's script calls.
set(KURVIX_WEB_EXPORTS
  _main _kurvix_key _kurvix_text _kurvix_paste _kurvix_composition _kurvix_pointer _kurvix_start _kurvix_clock
  _kurvix_page_indices _kurvix_palette _kurvix_screenshot_svg _kurvix_settings _kurvix_printed_size _kurvix_printed_bytes
  _kurvix_printed_pages _kurvix_printed_page
  _kurvix_result_data _kurvix_result_size _kurvix_result_width _kurvix_result_height)
string(REPLACE ";" "," KURVIX_WEB_EXPORTS "${KURVIX_WEB_EXPORTS}")

add_executable(kurvix_web ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp)
target_link_libraries(kurvix_web PRIVATE ${KURVIX_GLIBC_OBJECTS} kurvix_app kurvix_web_host)
set_target_properties(kurvix_web PROPERTIES
  OUTPUT_NAME kurvix SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${KURVIX_WEB_OUT})
target_link_options(kurvix_web PRIVATE
  "-sENVIRONMENT=web"
  # The program's waits pause its code and hand the browser back its turn.
  "-sASYNCIFY" "-sASYNCIFY_STACK_SIZE=262144"
  "-sALLOW_MEMORY_GROWTH=1"
  "-sEXPORTED_FUNCTIONS=[${KURVIX_WEB_EXPORTS}]"
  "-sEXPORTED_RUNTIME_METHODS=[ccall,FS]"
  # The examples, for the page's menu.
  "--embed-file" "${CMAKE_SOURCE_DIR}/examples@/examples")
set_property(TARGET kurvix_web APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/examples)

# The page and its script, copied beside the program.
set(KURVIX_PAGE_FILES index.html kurvix-page.js)
set(page_outputs)
foreach(f ${KURVIX_PAGE_FILES})
  add_custom_command(
    OUTPUT ${KURVIX_WEB_OUT}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/hosts/web/${f} ${KURVIX_WEB_OUT}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/src/hosts/web/${f})
  list(APPEND page_outputs ${KURVIX_WEB_OUT}/${f})
endforeach()
add_custom_target(kurvix_page ALL DEPENDS ${page_outputs})

# The program's arithmetic written out (tests/web/arith_probe.cpp), run by
# node: the test compares it with the native build's.
add_executable(kurvix_arith_probe ${CMAKE_SOURCE_DIR}/tests/web/arith_probe.cpp)
target_link_libraries(kurvix_arith_probe PRIVATE ${KURVIX_GLIBC_OBJECTS} kurvix_app)
set_target_properties(kurvix_arith_probe PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/probe)
target_link_options(kurvix_arith_probe PRIVATE
  "-sENVIRONMENT=node" "-sNODERAWFS=1" "-sWASM_ASYNC_COMPILATION=0" "-sALLOW_MEMORY_GROWTH=1" "-sEXIT_RUNTIME=1")
