# Kurvix for a web page, built with emscripten (emcmake) by tools/web_build.sh:
# the program's layers as they are built natively, with the web host
# (src/hosts/web) and the page's own files.  Everything the page needs lands
# in KURVIX_WEB_OUT: index.html, kurvix-page.js (the page's script),
# kurvix.js (the loader emscripten writes) and kurvix.wasm.
set(KURVIX_WEB_OUT ${CMAKE_BINARY_DIR}/page CACHE PATH "where the page's files go")
file(MAKE_DIRECTORY ${KURVIX_WEB_OUT})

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
target_link_libraries(kurvix_web PRIVATE kurvix_app kurvix_web_host)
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
target_link_libraries(kurvix_arith_probe PRIVATE kurvix_app)
set_target_properties(kurvix_arith_probe PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/probe)
target_link_options(kurvix_arith_probe PRIVATE
  "-sENVIRONMENT=node" "-sNODERAWFS=1" "-sWASM_ASYNC_COMPILATION=0" "-sALLOW_MEMORY_GROWTH=1" "-sEXIT_RUNTIME=1")
